/*
 * Accepts a reply unread, leaving the model's fields at their defaults.
 */
#include "BaseResponse.h"

bool BaseResponse::parse(const QVariantMap& reply) {
    Q_UNUSED(reply);
    return true;
}
