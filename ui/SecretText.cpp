#include "SecretText.h"

#include <QLineEdit>
#include <QStyle>

namespace SecretText {

bool isSecret(const QObject* object) {
    const auto* field = qobject_cast<const QLineEdit*>(object);
    return field && field->echoMode() != QLineEdit::Normal;
}

QString marks(const QLineEdit* field, qsizetype count) {
    if (field->echoMode() == QLineEdit::NoEcho || count <= 0) {
        return {};
    }
    // One mark for each UTF-16 unit, as the field draws them.
    const int mark = field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field);
    return QString(count, mark > 0 && mark <= 0xffff ? QChar(mark) : QChar(u'*'));
}

} // namespace SecretText
