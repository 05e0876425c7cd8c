#include "ReferFriendResponse.h"

#include "api/ReplyValue.h"
#include "api/StandardReply.h"

bool ReferFriendResponse::parse(const QVariantMap& reply) {
    if (!StandardReply::read(*this, reply)) {
        return false;
    }
    if (ReplyValue::integer(header.value(QStringLiteral("code"))) != 0 || !body) {
        return true;
    }
    using namespace ReplyValue;
    title = text(body->value(QStringLiteral("title")));
    desc = text(body->value(QStringLiteral("description")));
    buttonText = text(body->value(QStringLiteral("button_text")));
    shareMessage = text(body->value(QStringLiteral("share_message")));
    inviteURL = text(body->value(QStringLiteral("invite_url")));
    referralURL = text(body->value(QStringLiteral("referral_url")));
    status = integer(body->value(QStringLiteral("status")));
    return true;
}
