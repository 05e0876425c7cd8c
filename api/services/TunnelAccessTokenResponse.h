#pragma once

#include "api/BaseResponse.h"

#include <QString>

// The VPN SDK's token reply model, which no call makes.
class TunnelAccessTokenResponse : public BaseResponse {
public:
    QString accesstoken;
    qint64 expiry = 0;

    // Takes "header" and "body" when they are objects; a reply without a body object cannot be
    // read. The body's "accessToken" (text) and "expiry" (integer) fill the fields when present.
    bool parse(const QVariantMap& reply) override;
};
