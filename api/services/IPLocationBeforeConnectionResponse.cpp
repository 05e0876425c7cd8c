/*
 * Accepts a location reply if it has a body, then hands that body to IPLocation.
 */
#include "IPLocationBeforeConnectionResponse.h"

#include "api/StandardReply.h"

bool IPLocationBeforeConnectionResponse::parse(const QVariantMap& reply) {
    if (!StandardReply::read(*this, reply) || !body) {
        return false;
    }
    ipLocationDict.parse(*body);
    return true;
}
