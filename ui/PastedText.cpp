#include "PastedText.h"

#include <QMimeData>
#include <QStringDecoder>

namespace PastedText {

std::optional<QString> of(const QMimeData* source) {
    if (!source) {
        return std::nullopt;
    }
    const QString plain = QStringLiteral("text/plain");
    // The platform's own names of plain text (an X selection's UTF8_STRING, STRING, TEXT) answer as
    // "text/plain"; the toolkit reads them, and plain text in UTF-8, in their own encodings.
    if (source->hasFormat(plain) || source->hasFormat(QStringLiteral("text/plain;charset=utf-8"))) {
        return source->text();
    }
    // Plain text in another character set, as a drop may name it.
    const QStringList formats = source->formats();
    for (const QString& format : formats) {
        if (format.section(u';', 0, 0).trimmed().compare(plain, Qt::CaseInsensitive) != 0) {
            continue;
        }
        QByteArray charset = "UTF-8";
        const QStringList parameters = format.split(u';').mid(1);
        for (const QString& parameter : parameters) {
            if (parameter.section(u'=', 0, 0)
                    .trimmed()
                    .compare(QStringLiteral("charset"), Qt::CaseInsensitive) == 0) {
                charset = parameter.section(u'=', 1).trimmed().remove(u'"').toLatin1();
            }
        }
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            return decoder.decode(source->data(format));
        }
    }
    return std::nullopt;
}

} // namespace PastedText
