/*
 * Splits an account reply into header, body and user record, then judges from the header and
 * record whether it may be saved.
 */
#include "AuthResponse.h"

#include "api/ReplyValue.h"

bool AuthResponse::parse(const QVariantMap& reply) {
    response = reply;
    const auto headerEntry = reply.constFind(QStringLiteral("header"));
    const auto bodyEntry = reply.constFind(QStringLiteral("body"));
    const auto headerObject = headerEntry == reply.cend() ? std::nullopt : ReplyValue::object(*headerEntry);
    const auto bodyObject = bodyEntry == reply.cend() ? std::nullopt : ReplyValue::object(*bodyEntry);
    // Both parts are checked before either is stored, so a bad body also leaves header untouched;
    // only response has changed by then.
    if ((headerEntry != reply.cend() && !headerObject) || (bodyEntry != reply.cend() && !bodyObject)) {
        return false;
    }
    if (headerObject) {
        header = *headerObject;
    }
    // A reply with only a header is still readable.
    if (!bodyObject) {
        return true;
    }
    body = *bodyObject;
    user.parse(*bodyObject);
    return true;
}

bool AuthResponse::holdsAccount() const {
    return ReplyValue::integer(header.value(QStringLiteral("code"))) == 0 && user.clientId.has_value();
}
