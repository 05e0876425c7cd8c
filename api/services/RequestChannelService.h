#pragma once

#include "RequestChannelInput.h"
#include "RequestChannelResponse.h"
#include "ServiceCall.h"
#include "api/BaseService.h"

// A request for a new streaming channel: POST "feedback_requestChannel". The operation leaves the
// transport's flags as they are, so on the form's own service the request goes out without the
// application's header set. Locator id 9.
class RequestChannelService : public BaseService {
public:
    // session: the account's whose request it is.
    void requestChannel(const RequestChannelInput& input, AccountSession::Ref session,
                        ServiceSuccess<RequestChannelResponse> success, HttpFailure failure);
};
