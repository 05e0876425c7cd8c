#pragma once

#include "ServiceCall.h"
#include "SmartConnectInput.h"
#include "SmartConnectResponse.h"
#include "api/BaseService.h"

// The smart-connect servers: GET "home_smartConnect" ("applications/smart-connect-dns") with the
// application's header set. Locator id 7.
class SmartConnectService : public BaseService {
public:
    void getSmartConnectServers(const SmartConnectInput& input, ServiceSuccess<SmartConnectResponse> success,
                                HttpFailure failure);
};
