#include "RequestChannelService.h"

#include "api/EndpointRegistry.h"

void RequestChannelService::requestChannel(const RequestChannelInput& input,
                                           ServiceSuccess<RequestChannelResponse> success,
                                           HttpFailure failure) {
    ServiceCall::send<RequestChannelResponse>(
        http, HttpRequestManager::Method::POST,
        EndpointRegistry::endpoint(EndpointRegistry::Endpoint::feedback_requestChannel), input.toDictionary(),
        ServiceCall::Flags::LeftAsTheyAre, std::move(success), std::move(failure));
}
