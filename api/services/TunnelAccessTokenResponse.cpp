/*
 * Reads a token reply in which the body is mandatory but both of its values are optional.
 */
#include "TunnelAccessTokenResponse.h"

#include "api/ReplyValue.h"
#include "api/StandardReply.h"

bool TunnelAccessTokenResponse::parse(const QVariantMap& reply) {
    if (!StandardReply::readRequiringBody(*this, reply)) {
        return false;
    }
    // A value that cannot be read leaves its field unchanged, and the parse still succeeds.
    if (const auto token = ReplyValue::opaqueText(body->value(QStringLiteral("accessToken")))) {
        accesstoken = *token;
    }
    if (const auto lifetime = ReplyValue::integer(body->value(QStringLiteral("expiry")))) {
        expiry = *lifetime;
    }
    return true;
}
