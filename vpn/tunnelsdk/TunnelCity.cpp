/*
 * Formats a city as one line, the number first so that no slug text is taken for a marker.
 */
#include "TunnelCity.h"

QString TunnelCity::debugDescription() const {
    return QStringLiteral("<TunnelCity cityId: %1, country: %2>").arg(cityId).arg(country);
}
