#pragma once

#include <QString>

class QLineEdit;
class QObject;

// What assistive technology may learn of a field that hides what is typed into it (a password): the
// marks it shows in place of the characters, never the characters, whatever the field shows for a
// moment (a style may show the letter just typed).
namespace SecretText {

// The object is a one-line field that hides its text.
bool isSecret(const QObject* object);
// What may be read of `count` characters of the field: as many of its marks, or nothing for a
// field that shows no marks at all.
QString marks(const QLineEdit* field, qsizetype count);

} // namespace SecretText
