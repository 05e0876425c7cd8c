/*
 * Escapes a copy of the raw text: "R&D" becomes "R&&D".
 */
#include "ButtonText.h"

namespace ButtonText {

QString asWritten(const OutsideText& outside) {
    QString shown = outside.rawString();
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace ButtonText
