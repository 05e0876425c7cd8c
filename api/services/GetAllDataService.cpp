/*
 * Fetches the catalogue with one GET. It takes no account session and so marks the request with
 * none; the parsed reply goes to the success callback for the caller to import.
 */
#include "GetAllDataService.h"

#include "api/EndpointRegistry.h"

void GetAllDataService::getAllData(const GetAllDataInput& input, ServiceSuccess<GetAllDataResponse> success,
                                   HttpFailure failure) {
    ServiceCall::send<GetAllDataResponse>(
        http, HttpRequestManager::Method::GET,
        EndpointRegistry::endpoint(EndpointRegistry::Endpoint::home_getAllData), input.toDictionary(),
        ServiceCall::Flags::HeaderSet, SessionMark::none(), std::move(success), std::move(failure));
}
