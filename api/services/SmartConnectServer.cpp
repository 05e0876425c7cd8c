/*
 * Converts one server's dictionary into typed fields, the two texts as OutsideText; the three
 * fields are reassigned, so a second parse keeps none of their earlier values.
 */
#include "SmartConnectServer.h"

#include "api/ReplyValue.h"

void SmartConnectServer::parse(const QVariantMap& dictionary) {
    protocol_number = ReplyValue::integer(dictionary.value(QStringLiteral("protocol_number")));
    dns = ReplyValue::outsideText(dictionary.value(QStringLiteral("dns")), OutsideText::Kind::Address);
    server_type = ReplyValue::outsideText(dictionary.value(QStringLiteral("server_type")),
                                          OutsideText::Kind::Identifier);
}
