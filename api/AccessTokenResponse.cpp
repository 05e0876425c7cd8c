#include "AccessTokenResponse.h"

bool AccessTokenResponse::parse(const QVariantMap& reply) {
    // The transport has already turned away a "header" that is not an object.
    const auto header = reply.constFind(QStringLiteral("header"));
    if (header != reply.cend()) {
        this->header = header->toMap();
    }
    const auto body = reply.constFind(QStringLiteral("body"));
    if (body != reply.cend()) {
        this->body = body->typeId() == QMetaType::QVariantMap ? std::optional<QVariantMap>(body->toMap())
                                                              : std::nullopt;
    }
    return true;
}
