#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <optional>

// A text from outside (the back end, the catalogue, a stored copy of either) after the one gate
// every such text passes where it enters: its reply or the catalogue is read, or a stored copy is
// read back. Whatever shows, sorts or names outside text takes this type, so that what has not
// passed the gate does not compile there; nothing but the gate (admit) makes one from outside
// text.
//
// What the gate makes is bounded by construction, whatever the shape of what came:
//   - no more code units than its kind allows, cut on a whole character (never within a surrogate
//     pair, nor between a letter and its marks; a first character longer than the cap, such as a
//     run of tag characters, is cut within it at a code point);
//   - the rules of OutsideTextNormalizer: runs of combining marks (and joiners) cut to 30 before
//     anything normalizes them, at most a fixed number of changes of what starts a new item of the
//     text engine within a line (past it a line break comes, or, for text of one line, the end), a
//     lone half of a surrogate pair replaced;
// so that every later cost (layout, sorting, storing) is linear in its length. What the gate makes
// is valid UTF-16, and passes it again unchanged. Markup is only cut to its length (and its lone surrogates
// replaced): the markup reader applies the rest between its tags, with the same normalizer.
//
// Secrets and opaque tokens (passwords, pre-shared keys, access tokens) are not text to show: they
// do not pass the gate.
class OutsideText {
public:
    enum class Kind {
        Name,       // a name shown in one line: a country, a city, a channel, a user's name
        Identifier, // a code or key the program passes on: a slug, an ISO code, a protocol's name
        Address,    // a web address, a host name, an e-mail address
        Message,    // text of several lines: a reply's message, an alert's text, a description
        Markup,     // the back end's HTML (the update notice, help answers), cut to its length only
    };

    // The most code units a text of the kind keeps.
    static qsizetype maxLength(Kind kind);
    // The length of the longest beginning of the text, of at most `limit` code units, that ends on a
    // whole character: where the gate cuts a text at its length.
    static qsizetype wholeCharacters(const QString& text, qsizetype limit);

    // The empty text.
    OutsideText() = default;

    // The gate: the text of the kind, bounded.
    static OutsideText admit(QStringView raw, Kind kind);
    // The same; a text that passes unchanged (most do) is shared, not copied.
    static OutsideText admit(const QString& raw, Kind kind);
    // The same for a text that may be absent.
    static std::optional<OutsideText> admitIfPresent(const std::optional<QString>& raw, Kind kind);

    // Our own text with outside texts put in: each "%1", "%2" ... of the pattern (ours, never
    // outside text) is replaced once, in one pass, by the text of that number; the whole is bounded
    // as a text of the kind.
    static OutsideText composed(QStringView ownPattern, std::initializer_list<OutsideText> parts,
                                Kind kind = Kind::Message);

    // The text itself, for what does not show it: comparisons, ids, addresses, a request's fields,
    // a stored copy. Whatever shows it takes the OutsideText.
    const QString& rawString() const { return m_text; }

    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const OutsideText& a, const OutsideText& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const OutsideText& a, const OutsideText& b) { return a.m_text != b.m_text; }

private:
    explicit OutsideText(QString text)
        : m_text(std::move(text)) {}

    QString m_text;
};

Q_DECLARE_METATYPE(OutsideText)
