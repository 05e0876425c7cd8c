/*
 * Reads a country from a nested body object. The defaults stand unless a usable value replaces
 * them: a body without "country" still succeeds and leaves the name "Anonymous".
 */
#include "IPLocationResponse.h"

#include "api/ReplyValue.h"
#include "api/StandardReply.h"

bool IPLocationResponse::parse(const QVariantMap& reply) {
    if (!StandardReply::readRequiringBody(*this, reply)) {
        return false;
    }
    if (const auto country = ReplyValue::object(body->value(QStringLiteral("country")))) {
        // Name and code are tested separately, so one can be set without the other.
        if (const auto name =
                ReplyValue::outsideText(country->value(QStringLiteral("name")), OutsideText::Kind::Name)) {
            countryName = *name;
        }
        if (const auto code = ReplyValue::outsideText(country->value(QStringLiteral("country")),
                                                      OutsideText::Kind::Identifier)) {
            iso = *code;
        }
    }
    return true;
}
