/*
 * Fetches the invitation content for one account with a GET. The path comes from its own registry
 * function instead of the endpoint table, and the request is marked with the given session.
 */
#include "ReferFriendService.h"

#include "api/EndpointRegistry.h"

void ReferFriendService::getReferFriendContent(const ReferFriendInput& input, AccountSession::Ref session,
                                               ServiceSuccess<ReferFriendResponse> success,
                                               HttpFailure failure) {
    ServiceCall::send<ReferFriendResponse>(
        http, HttpRequestManager::Method::GET, EndpointRegistry::referFriendEndpoint(), input.toDictionary(),
        ServiceCall::Flags::HeaderSet, SessionMark::of(session), std::move(success), std::move(failure));
}
