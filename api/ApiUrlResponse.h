#pragma once

#include "ApiUrl.h"
#include "BaseResponse.h"

// The reply model of the endpoint configuration file, which is the flat object itself (no
// "header" or "body").
class ApiUrlResponse : public BaseResponse {
public:
    ApiUrl allAPIUrls;

    // Runs, on allAPIUrls, parse, saveToDefaults, loadEndpoints and applyBaseURL, in this order.
    bool parse(const QVariantMap& reply) override;
};
