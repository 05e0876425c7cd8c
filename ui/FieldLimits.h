#pragma once

#include <QString>

// How many characters each kind of text a user enters may have: the field that takes it holds no
// more (what is typed, pasted, dropped or dictated past it is cut there), so that what the field
// costs to lay out, measure and read out stays small whatever is pasted. Each limit is what the text
// can need, with room to spare; none cuts a text the service takes.
namespace FieldLimits {

// An e-mail address: a mail path holds at most 256 characters, its two angle brackets included
// (RFC 5321, 4.5.3.1.3).
inline constexpr int emailAddress = 254;
// The sign-in's account: an e-mail address or a user name, which is shorter than the longest address.
inline constexpr int accountName = emailAddress;
// A password: longer than any a password manager makes (they offer up to 128), so that none is cut.
inline constexpr int password = 1024;
// A host name written out: 253 characters (RFC 1035's 255 octets less the first length and the
// root); an IPv4 address is 15.
inline constexpr int hostName = 253;
// A support ticket's or feedback's message: some four pages of text, enough for a description and the
// lines of an error message; the form is not for whole logs.
inline constexpr int message = 10000;
// A channel's name or the place it is watched in: the longest channel and place names are well under
// a hundred characters.
inline constexpr int channelName = 100;
inline constexpr int placeName = 100;
// A search of the lists: the names searched are at most 256 characters (the gate of outside text), so
// a longer search finds nothing.
inline constexpr int search = 256;

// The beginning of the text that fits in `room` characters, cut between two characters (never
// between the halves of a surrogate pair).
inline QString fitting(const QString& text, qsizetype room) {
    if (text.size() <= room) {
        return text;
    }
    if (room <= 0) {
        return {};
    }
    return text.left(text.at(room - 1).isHighSurrogate() && text.at(room).isLowSurrogate() ? room - 1 : room);
}

} // namespace FieldLimits
