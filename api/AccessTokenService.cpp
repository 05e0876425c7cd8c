/*
 * Passes the token request on to ServiceCall::send, naming AccessTokenResponse as the reply model
 * and moving both callbacks along.
 */
#include "AccessTokenService.h"

#include "EndpointRegistry.h"

void AccessTokenService::getAccessToken(const AccessTokenInput& input, Success success, HttpFailure failure) {
    ServiceCall::send<AccessTokenResponse>(
        http, HttpRequestManager::Method::POST, EndpointRegistry::accessTokenEndpoint(), input.toDictionary(),
        ServiceCall::Flags::HeaderSet, SessionMark::none(), std::move(success), std::move(failure));
}
