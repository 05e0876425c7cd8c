#pragma once

#include "User.h"
#include "api/BaseResponse.h"

// The reply model of the account calls: the whole reply, its header and body, and the account
// record read from the body.
class AuthResponse : public BaseResponse {
public:
    User user; // made together with the reply model; filled only from a reply with a body

    // Keeps the whole reply; "header" and "body", when present, must be objects (else the reply is
    // unreadable and user is not parsed). Without "body", body and user keep their values.
    bool parse(const QVariantMap& reply) override;

    // True when the reply is an account that may be saved over the stored one: the back end
    // accepted the call (the header's "code" is the integer 0) and the record names its account (a
    // client id). Saving any other reply would remove the stored account and its VPN password.
    bool holdsAccount() const;
};
