#include "IPLocationResponse.h"

#include "api/ReplyValue.h"
#include "api/StandardReply.h"

bool IPLocationResponse::parse(const QVariantMap& reply) {
    if (!StandardReply::readRequiringBody(*this, reply)) {
        return false;
    }
    if (const auto country = ReplyValue::object(body->value(QStringLiteral("country")))) {
        if (const auto name = ReplyValue::text(country->value(QStringLiteral("name")))) {
            countryName = *name;
        }
        if (const auto code = ReplyValue::text(country->value(QStringLiteral("country")))) {
            iso = *code;
        }
    }
    return true;
}
