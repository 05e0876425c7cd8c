// A build whose payload key is unusable: nothing that needs enciphering is sent.
#include "RawHttpServer.h"
#include "TransportTestSupport.h"
#include "api/EndpointRegistry.h"
#include "api/HttpRequestManager.h"

#include <gtest/gtest.h>

using TransportTestSupport::CallRecorder;

namespace {

// The requests fail before they reach the network, yet the failure still arrives through the
// callback, so callers need no second way of handling errors.
TEST(HttpBadKeyTest, BodiesThatCannotBeEncipheredAreNotSent) {
    TransportTestSupport::isolateDefaults();
    RawHttpServer server;
    ASSERT_TRUE(EndpointRegistry::setCurrentBaseURL(server.baseURL()));
    auto http = HttpRequestManager::create();
    // Both methods are tried with empty parameters: even then there is a payload to encipher,
    // carried in the address for GET and in the body for POST.
    for (const auto method : {HttpRequestManager::Method::GET, HttpRequestManager::Method::POST}) {
        CallRecorder call;
        if (method == HttpRequestManager::Method::GET) {
            http->get("applications/data", QVariantMap{}, call.success(), call.failure());
        } else {
            http->post("users/login", QVariantMap{}, call.success(), call.failure());
        }
        ASSERT_TRUE(call.wait());
        ASSERT_EQ(call.failures, 1);
        EXPECT_EQ(call.error->code(), ApiError::RequestNotFormed);
        EXPECT_TRUE(call.error->localizedDescription().contains("enciphered"));
    }
    // The server is real and reachable, so an empty request list shows that nothing was sent, not
    // that a connection failed.
    EXPECT_TRUE(server.requests().isEmpty());

    // A token-only GET carries no parameters, so it needs no cipher.
    http->hasCustomHeader = true;
    http->onlyTokenRequired = true;
    CallRecorder call;
    http->get("ip2location", QVariantMap{}, call.success(), call.failure());
    ASSERT_TRUE(call.wait());
    EXPECT_EQ(call.successes, 1);
    // The single request is this GET, since the two earlier calls left no trace.
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace
