#pragma once

#include "api/BaseResponse.h"
#include "outside/text/OutsideText.h"

#include <QString>
#include <optional>

// The reply model of the refer-a-friend content. The seven fields are filled only when the
// header's "code" is the integer 0; otherwise they stay empty and the caller decides by the code.
class ReferFriendResponse : public BaseResponse {
public:
    std::optional<OutsideText> title;        // "title"
    std::optional<OutsideText> desc;         // "description"
    std::optional<OutsideText> buttonText;   // "button_text"
    std::optional<OutsideText> shareMessage; // "share_message"
    std::optional<OutsideText> inviteURL;    // "invite_url"
    std::optional<OutsideText> referralURL;  // "referral_url"
    std::optional<qint64> status;            // "status", an integer

    // The standard reading, then each field from its body key when the value has its type.
    bool parse(const QVariantMap& reply) override;
};
