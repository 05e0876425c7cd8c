/*
 * Fetches the smart-connect servers by handing the input's dictionary to ServiceCall::send, which
 * creates the reply model and has it parsed before success runs.
 */
#include "SmartConnectService.h"

#include "api/EndpointRegistry.h"

void SmartConnectService::getSmartConnectServers(const SmartConnectInput& input,
                                                 ServiceSuccess<SmartConnectResponse> success,
                                                 HttpFailure failure) {
    // The call carries no session's mark because this operation takes no account session from its
    // caller.
    ServiceCall::send<SmartConnectResponse>(
        http, HttpRequestManager::Method::GET,
        EndpointRegistry::endpoint(EndpointRegistry::Endpoint::home_smartConnect), input.toDictionary(),
        ServiceCall::Flags::HeaderSet, SessionMark::none(), std::move(success), std::move(failure));
}
