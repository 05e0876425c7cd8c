/*
 * Looks up the caller's address and location. The empty map means no parameters, and TokenOnly
 * replaces the header set that most sibling services use; no session is marked.
 */
#include "IPLocationService.h"

#include "api/EndpointRegistry.h"

void IPLocationService::getIPLocation(ServiceSuccess<IPLocationBeforeConnectionResponse> success,
                                      HttpFailure failure) {
    ServiceCall::send<IPLocationBeforeConnectionResponse>(
        http, HttpRequestManager::Method::GET,
        EndpointRegistry::endpoint(EndpointRegistry::Endpoint::source_location), QVariantMap(),
        ServiceCall::Flags::TokenOnly, SessionMark::none(), std::move(success), std::move(failure));
}
