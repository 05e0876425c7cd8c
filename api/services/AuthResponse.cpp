#include "AuthResponse.h"

#include "api/ReplyValue.h"

bool AuthResponse::parse(const QVariantMap& reply) {
    response = reply;
    const auto header = reply.constFind(QStringLiteral("header"));
    const auto body = reply.constFind(QStringLiteral("body"));
    const auto headerObject = header == reply.cend() ? std::nullopt : ReplyValue::object(*header);
    const auto bodyObject = body == reply.cend() ? std::nullopt : ReplyValue::object(*body);
    if ((header != reply.cend() && !headerObject) || (body != reply.cend() && !bodyObject)) {
        return false;
    }
    if (headerObject) {
        this->header = *headerObject;
    }
    if (!bodyObject) {
        return true;
    }
    this->body = *bodyObject;
    user.parse(*bodyObject);
    return true;
}
