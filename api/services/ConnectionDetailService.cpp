/*
 * Posts a connection report. The input becomes a parameter dictionary at the moment of the call,
 * the request is marked with the caller's session, and both callbacks are moved into ServiceCall,
 * so the service holds nothing afterwards.
 */
#include "ConnectionDetailService.h"

#include "api/EndpointRegistry.h"

void ConnectionDetailService::sendConnectionDetail(const ConnectionDetailInput& input,
                                                   AccountSession::Ref session,
                                                   ServiceSuccess<ConnectionDetailResponse> success,
                                                   HttpFailure failure) {
    ServiceCall::send<ConnectionDetailResponse>(
        http, HttpRequestManager::Method::POST, EndpointRegistry::networkMonitoringEndpoint(),
        input.toDictionary(), ServiceCall::Flags::HeaderSet, SessionMark::of(session), std::move(success),
        std::move(failure));
}
