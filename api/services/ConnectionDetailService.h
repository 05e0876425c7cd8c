#pragma once

#include "ConnectionDetailInput.h"
#include "ConnectionDetailResponse.h"
#include "ServiceCall.h"
#include "api/BaseService.h"

// The report of connection events: POST "network-monitoring" (a built-in path) with the
// application's header set. Locator id 17.
class ConnectionDetailService : public BaseService {
public:
    // session: the account's whose client id the report carries.
    void sendConnectionDetail(const ConnectionDetailInput& input, AccountSession::Ref session,
                              ServiceSuccess<ConnectionDetailResponse> success, HttpFailure failure);
};
