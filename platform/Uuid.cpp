/*
 * Takes QUuid's random identifier without its braces and upper-cases the hex digits.
 */
#include "Uuid.h"

#include <QUuid>

namespace Uuid {

QString makeString() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace Uuid
