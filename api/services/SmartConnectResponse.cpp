/*
 * Reads the smart-connect reply in two stages, the standard header and body first and then the
 * server list.
 */
#include "SmartConnectResponse.h"

#include "api/StandardReply.h"

bool SmartConnectResponse::parse(const QVariantMap& reply) {
    if (!StandardReply::read(*this, reply)) {
        return false;
    }
    if (!body || !body->contains(QStringLiteral("smart_connect"))) {
        return true;
    }
    const QVariant entries = body->value(QStringLiteral("smart_connect"));
    if (entries.typeId() != QMetaType::QVariantList) {
        return false;
    }
    // Servers appended before a malformed element stay in the list, so a false result can leave it
    // partly filled.
    for (const QVariant& element : entries.toList()) {
        if (element.typeId() != QMetaType::QVariantMap) {
            return false;
        }
        SmartConnectServer server;
        server.parse(element.toMap());
        servers.append(server);
    }
    return true;
}
