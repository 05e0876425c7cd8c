/*
 * Reads the refer-a-friend content, separating an unreadable reply (false) from a readable one
 * that carries no content (true with empty fields).
 */
#include "ReferFriendResponse.h"

#include "api/ReplyValue.h"
#include "api/StandardReply.h"

bool ReferFriendResponse::parse(const QVariantMap& reply) {
    if (!StandardReply::read(*this, reply)) {
        return false;
    }
    // A missing or non-integer code gives an empty optional, which is unequal to 0, so it ends
    // here like an error code such as 5. The body test guards the dereferences below.
    if (ReplyValue::integer(header.value(QStringLiteral("code"))) != 0 || !body) {
        return true;
    }
    using namespace ReplyValue;
    using Kind = OutsideText::Kind;
    title = outsideText(body->value(QStringLiteral("title")), Kind::Message);
    desc = outsideText(body->value(QStringLiteral("description")), Kind::Message);
    buttonText = outsideText(body->value(QStringLiteral("button_text")), Kind::Name);
    shareMessage = outsideText(body->value(QStringLiteral("share_message")), Kind::Message);
    inviteURL = outsideText(body->value(QStringLiteral("invite_url")), Kind::Address);
    referralURL = outsideText(body->value(QStringLiteral("referral_url")), Kind::Address);
    status = integer(body->value(QStringLiteral("status")));
    return true;
}
