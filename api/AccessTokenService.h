#pragma once

#include "AccessTokenInput.h"
#include "AccessTokenResponse.h"
#include "BaseService.h"
#include "services/ServiceCall.h"

// The token request: posts the client credentials to the token endpoint. Locator id 12.
class AccessTokenService : public BaseService {
public:
    using Success = ServiceSuccess<AccessTokenResponse>;

    // Posts input.toDictionary() with the header set (which leaves out "Authorization" on this
    // path) to the registry's token endpoint of this moment, with a new AccessTokenResponse as reply
    // model. Both callbacks run on the main thread.
    void getAccessToken(const AccessTokenInput& input, Success success, HttpFailure failure);
};
