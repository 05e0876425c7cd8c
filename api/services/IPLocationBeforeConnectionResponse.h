#pragma once

#include "IPLocation.h"
#include "api/BaseResponse.h"

// The reply model of "ip2location".
class IPLocationBeforeConnectionResponse : public BaseResponse {
public:
    IPLocation ipLocationDict; // made together with the reply model

    // "header" and "body" must both be objects (else the reply is unreadable); the location is
    // read from the body.
    bool parse(const QVariantMap& reply) override;
};
