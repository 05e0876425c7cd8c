/*
 * Formats a country as one line, filling both markers in one pass so that a "%2" inside the slug
 * stays as it is.
 */
#include "TunnelCountry.h"

QString TunnelCountry::debugDescription() const {
    return QStringLiteral("<TunnelCountry country: %1, name: %2>").arg(country, name);
}
