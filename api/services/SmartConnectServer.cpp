#include "SmartConnectServer.h"

#include "api/ReplyValue.h"

void SmartConnectServer::parse(const QVariantMap& dictionary) {
    protocol_number = ReplyValue::integer(dictionary.value(QStringLiteral("protocol_number")));
    dns = ReplyValue::text(dictionary.value(QStringLiteral("dns")));
    server_type = ReplyValue::text(dictionary.value(QStringLiteral("server_type")));
}
