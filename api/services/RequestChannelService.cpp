/*
 * Posts a channel request for one account. Unlike the support ticket's call, it passes
 * LeftAsTheyAre instead of HeaderSet, so changing the flag to match would alter the headers of
 * this request.
 */
#include "RequestChannelService.h"

#include "api/EndpointRegistry.h"

void RequestChannelService::requestChannel(const RequestChannelInput& input, AccountSession::Ref session,
                                           ServiceSuccess<RequestChannelResponse> success,
                                           HttpFailure failure) {
    ServiceCall::send<RequestChannelResponse>(
        http, HttpRequestManager::Method::POST,
        EndpointRegistry::endpoint(EndpointRegistry::Endpoint::feedback_requestChannel), input.toDictionary(),
        ServiceCall::Flags::LeftAsTheyAre, SessionMark::of(session), std::move(success), std::move(failure));
}
