#pragma once

#include "GeneratePSKInput.h"
#include "GeneratePSKResponse.h"
#include "ServiceCall.h"
#include "api/BaseService.h"

// The pre-shared key with the VPN user name and password for a dial: POST "home_generatePsk"
// with the application's header set. Locator id 2.
class GeneratePSKService : public BaseService {
public:
    void generatePSK(const GeneratePSKInput& input, ServiceSuccess<GeneratePSKResponse> success,
                     HttpFailure failure);
};
