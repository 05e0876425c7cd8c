#include "ButtonText.h"

namespace ButtonText {

QString asWritten(const QString& outside) {
    QString shown = outside;
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace ButtonText
