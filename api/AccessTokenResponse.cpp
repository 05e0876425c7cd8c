#include "AccessTokenResponse.h"

bool AccessTokenResponse::parse(const QVariantMap& reply) {
    // The transport has already turned away a "header" that is not an object.
    const auto headerEntry = reply.constFind(QStringLiteral("header"));
    if (headerEntry != reply.cend()) {
        header = headerEntry->toMap();
    }
    const auto bodyEntry = reply.constFind(QStringLiteral("body"));
    if (bodyEntry != reply.cend()) {
        body = bodyEntry->typeId() == QMetaType::QVariantMap ? std::optional<QVariantMap>(bodyEntry->toMap())
                                                             : std::nullopt;
    }
    return true;
}
