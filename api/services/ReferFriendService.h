#pragma once

#include "ReferFriendInput.h"
#include "ReferFriendResponse.h"
#include "ServiceCall.h"
#include "api/BaseService.h"

// The refer-a-friend content: GET "referal-content" (a built-in path) with the application's
// header set. Locator id 15.
class ReferFriendService : public BaseService {
public:
    // session: the account's whose invitation it is.
    void getReferFriendContent(const ReferFriendInput& input, AccountSession::Ref session,
                               ServiceSuccess<ReferFriendResponse> success, HttpFailure failure);
};
