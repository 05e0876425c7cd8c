/*
 * Reads a public address and location field by field, tagging each text with the kind of content
 * it holds. There is no result to return: a missing or mistyped value empties its own field and
 * the rest are still read.
 */
#include "IPLocation.h"

#include "api/ReplyValue.h"

void IPLocation::parse(const QVariantMap& body) {
    using namespace ReplyValue;
    status = boolean(body.value(QStringLiteral("success")));
    using Kind = OutsideText::Kind;
    ip = outsideText(body.value(QStringLiteral("ip")), Kind::Address);
    city = outsideText(body.value(QStringLiteral("city")), Kind::Name);
    country = outsideText(body.value(QStringLiteral("country")), Kind::Name);
    iso = outsideText(body.value(QStringLiteral("iso2")), Kind::Identifier);
    isp = outsideText(body.value(QStringLiteral("isp")), Kind::Name);
    latitude = outsideText(body.value(QStringLiteral("latitude")), Kind::Identifier);
    longitude = outsideText(body.value(QStringLiteral("longituge")), Kind::Identifier);
}
