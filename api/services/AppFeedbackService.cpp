/*
 * Turns one feedback model into a POST whose reply is read as AppFeedbackResponse.
 */
#include "AppFeedbackService.h"

#include "api/EndpointRegistry.h"

void AppFeedbackService::sendFeedback(const AppFeedbackInput& input, AccountSession::Ref session,
                                      ServiceSuccess<AppFeedbackResponse> success, HttpFailure failure) {
    // The parameters are built here, so changing input after this call does not alter the request.
    ServiceCall::send<AppFeedbackResponse>(
        http, HttpRequestManager::Method::POST,
        EndpointRegistry::endpoint(EndpointRegistry::Endpoint::feedback_appFeedback), input.toDictionary(),
        ServiceCall::Flags::HeaderSet, SessionMark::of(session), std::move(success), std::move(failure));
}
