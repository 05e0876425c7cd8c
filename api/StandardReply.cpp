/*
 * Copies the two parts of a reply envelope into a model, in one form that insists on the header
 * and one that insists on the body.
 */
#include "StandardReply.h"

#include "ReplyValue.h"

bool StandardReply::read(BaseResponse& model, const QVariantMap& reply) {
    const auto header = ReplyValue::object(reply.value(QStringLiteral("header")));
    if (!header) {
        return false;
    }
    model.header = *header;
    // Assigned even when absent, so a model read twice does not keep its earlier body.
    model.body = ReplyValue::object(reply.value(QStringLiteral("body")));
    return true;
}

bool StandardReply::readRequiringBody(BaseResponse& model, const QVariantMap& reply) {
    // A missing header leaves the model's header untouched, and a header found is stored even if
    // the body then fails.
    if (const auto header = ReplyValue::object(reply.value(QStringLiteral("header")))) {
        model.header = *header;
    }
    const auto body = ReplyValue::object(reply.value(QStringLiteral("body")));
    if (!body) {
        return false;
    }
    model.body = *body;
    return true;
}
