#pragma once

#include "api/BaseResponse.h"

#include <QString>
#include <optional>

// The reply model of the refer-a-friend content. The seven fields are filled only when the
// header's "code" is the integer 0; otherwise they stay empty and the caller decides by the code.
class ReferFriendResponse : public BaseResponse {
public:
    std::optional<QString> title;        // "title"
    std::optional<QString> desc;         // "description"
    std::optional<QString> buttonText;   // "button_text"
    std::optional<QString> shareMessage; // "share_message"
    std::optional<QString> inviteURL;    // "invite_url"
    std::optional<QString> referralURL;  // "referral_url"
    std::optional<qint64> status;        // "status", an integer

    // The standard reading, then each field from its body key when the value has its type.
    bool parse(const QVariantMap& reply) override;
};
