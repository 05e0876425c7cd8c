/*
 * Requests the key and credentials for a dial. The input's dictionary is built here, so the
 * channel choice is read at this moment, and the request is marked with the session the
 * credentials belong to.
 */
#include "GeneratePSKService.h"

#include "api/EndpointRegistry.h"

void GeneratePSKService::generatePSK(const GeneratePSKInput& input, AccountSession::Ref session,
                                     ServiceSuccess<GeneratePSKResponse> success, HttpFailure failure) {
    ServiceCall::send<GeneratePSKResponse>(
        http, HttpRequestManager::Method::POST,
        EndpointRegistry::endpoint(EndpointRegistry::Endpoint::home_generatePsk), input.toDictionary(),
        ServiceCall::Flags::HeaderSet, SessionMark::of(session), std::move(success), std::move(failure));
}
