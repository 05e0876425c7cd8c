// The remote endpoint configuration over any reply: its reply model parses it, copies it into the
// defaults store, loads the endpoint registry from there and chooses the base URL. Never a crash, and
// the base URLs in use always keep the address rule.
#include "FuzzSupport.h"
#include "api/ApiUrlResponse.h"
#include "api/EndpointRegistry.h"
#include "api/HttpOutcome.h"
#include "api/ServiceAddress.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = HttpOutcome::parseJson(FuzzSupport::bytes(data, size));
    if (!json || json->typeId() != QMetaType::QVariantMap) {
        return 0;
    }
    ApiUrlResponse response;
    response.parse(json->toMap());
    for (const QString& base : {EndpointRegistry::currentBaseURL(), EndpointRegistry::primaryBaseURL(),
                                EndpointRegistry::secondaryBaseURL()}) {
        FuzzSupport::require(ServiceAddress::isAllowed(base), "base URLs keep the address rule");
    }
    for (EndpointRegistry::Endpoint endpoint : EndpointRegistry::allEndpoints) {
        EndpointRegistry::endpoint(endpoint);
    }
    return 0;
}
