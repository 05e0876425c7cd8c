#pragma once

#include "IPLocationBeforeConnectionResponse.h"
#include "ServiceCall.h"
#include "api/BaseService.h"

// The caller's public address and location: GET "source_location" carrying the Authorization
// header alone and no parameters. Locator id 6.
class IPLocationService : public BaseService {
public:
    void getIPLocation(ServiceSuccess<IPLocationBeforeConnectionResponse> success, HttpFailure failure);
};
