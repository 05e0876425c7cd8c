#pragma once

#include <QString>

// The forms in which names are compared: the sort key's form, and the form search and type-ahead
// compare in. Canonically equivalent texts (a letter with its accent as one character, or as the
// letter followed by the accent) have one form, so a name is found and sorted however its accents
// were composed.
namespace ComposedForm {

// The text in Normalization Form C: the sort key's form.
QString of(const QString& text);

// The form a name and the text typed to find it are compared in, a name's search key: its
// compatibility form (NFKC: a fullwidth or a ligature letter as the letters it stands for), case
// folded in full ("ß" as "ss"), without the characters that draw nothing (a soft hyphen, a joiner, a
// variation selector, a direction mark: Unicode's default ignorables); cut to the cap of a name
// (OutsideText::Kind::Name), on a whole code point: a compatibility form can be many times as long
// as its text (one Arabic ligature stands for 18 letters), and a longer key would cost each search
// that many times a plain name's.
// A name's key is made once, when the name is stored; typed text is made into its key once a
// keystroke, and a name is found when its key contains the typed key.
QString searchKey(const QString& text);

} // namespace ComposedForm
