#pragma once

#include "BaseResponse.h"

// The token reply: keeps "header" and "body"; the body's "data" is the Base64 text of the
// enciphered token record, which the access-token gate reads.
class AccessTokenResponse : public BaseResponse {
public:
    // "header" when present; "body" when present (absent unless it is an object), kept when missing.
    bool parse(const QVariantMap& reply) override;
};
