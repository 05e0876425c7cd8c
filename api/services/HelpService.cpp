/*
 * Fetches the help articles with one GET. The articles are asked for without an account, so the
 * request carries no session mark, and HelpResponse does the reading of the reply.
 */
#include "HelpService.h"

#include "api/EndpointRegistry.h"

void HelpService::getHelpContent(const HelpInput& input, ServiceSuccess<HelpResponse> success,
                                 HttpFailure failure) {
    ServiceCall::send<HelpResponse>(
        http, HttpRequestManager::Method::GET,
        EndpointRegistry::endpoint(EndpointRegistry::Endpoint::home_getHelpContent), input.toDictionary(),
        ServiceCall::Flags::HeaderSet, SessionMark::none(), std::move(success), std::move(failure));
}
