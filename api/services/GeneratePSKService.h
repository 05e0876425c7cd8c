#pragma once

#include "GeneratePSKInput.h"
#include "GeneratePSKResponse.h"
#include "ServiceCall.h"
#include "api/BaseService.h"

// The pre-shared key with the VPN user name and password for a dial: POST "home_generatePsk"
// with the application's header set. Locator id 2.
class GeneratePSKService : public BaseService {
public:
    // session: the account's the key and the credentials are for.
    void generatePSK(const GeneratePSKInput& input, AccountSession::Ref session,
                     ServiceSuccess<GeneratePSKResponse> success, HttpFailure failure);
};
