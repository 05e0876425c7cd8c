#include "ButtonText.h"

#include "outside/text/OutsideTextNormalizer.h"

namespace ButtonText {

QString asWritten(const QString& outside) {
    QString shown = OutsideTextNormalizer::normalized(outside);
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace ButtonText
