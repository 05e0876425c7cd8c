#pragma once

#include "AppFeedbackInput.h"
#include "AppFeedbackResponse.h"
#include "ServiceCall.h"
#include "api/BaseService.h"

// The help screen's feedback: POST "feedback_appFeedback" with the application's header set.
// Locator id 10.
class AppFeedbackService : public BaseService {
public:
    // session: the account's whose feedback it is.
    void sendFeedback(const AppFeedbackInput& input, AccountSession::Ref session,
                      ServiceSuccess<AppFeedbackResponse> success, HttpFailure failure);
};
