#pragma once

#include "ConnectionDetailInput.h"
#include "ConnectionDetailResponse.h"
#include "ServiceCall.h"
#include "api/BaseService.h"

// The report of connection events: POST "network-monitoring" (a built-in path) with the
// application's header set. Locator id 17.
class ConnectionDetailService : public BaseService {
public:
    void sendConnectionDetail(const ConnectionDetailInput& input,
                              ServiceSuccess<ConnectionDetailResponse> success, HttpFailure failure);
};
