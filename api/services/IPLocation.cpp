#include "IPLocation.h"

#include "api/ReplyValue.h"

void IPLocation::parse(const QVariantMap& body) {
    using namespace ReplyValue;
    status = boolean(body.value(QStringLiteral("success")));
    ip = text(body.value(QStringLiteral("ip")));
    city = text(body.value(QStringLiteral("city")));
    country = text(body.value(QStringLiteral("country")));
    iso = text(body.value(QStringLiteral("iso2")));
    isp = text(body.value(QStringLiteral("isp")));
    latitude = text(body.value(QStringLiteral("latitude")));
    longitude = text(body.value(QStringLiteral("longituge")));
}
