/*
 * Accepts every reply: a "data" of the wrong kind shows only as an absent value.
 */
#include "GlobalConfigResponse.h"

bool GlobalConfigResponse::parse(const QVariantMap& reply) {
    const auto it = reply.constFind(QStringLiteral("data"));
    if (it != reply.cend()) {
        data = it->typeId() == QMetaType::QString ? std::optional<QString>(it->toString()) : std::nullopt;
    }
    return true;
}
