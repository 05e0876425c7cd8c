// Replies, failures and the primary/secondary fallback of the transport, against devserver on
// free loopback ports. The build's bundle is shared with devserver, so it deciphers what we send.
#include "DevServerProcess.h"
#include "EndpointDefaults.h"
#include "TransportTestSupport.h"
#include "api/BaseResponse.h"
#include "api/BaseService.h"
#include "api/EndpointRegistry.h"
#include "api/HttpRequestManager.h"

#include <gtest/gtest.h>

using TransportTestSupport::CallRecorder;
using TransportTestSupport::EventRecorder;

namespace {

// A reply model that reads the envelope's "header" and "body".
class EnvelopeResponse : public BaseResponse {
public:
    // It accepts any reply, so a failed call in these tests comes from the transport and not from
    // the model. A header that is missing or not an object becomes an empty map, and tests use an
    // empty header as the sign that the model was not filled.
    bool parse(const QVariantMap& reply) override {
        header = reply.value("header").toMap();
        body = reply.value("body").toMap();
        return true;
    }
};

class HttpFallbackTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TransportTestSupport::isolateDefaults(); }

    // The server has to run before its addresses can be registered. The stored keys are removed
    // last, so that the later checks for their presence see what the call under test wrote and
    // nothing from the setup.
    void SetUp() override {
        ASSERT_TRUE(devserver.start());
        EndpointRegistry::resetToDefaults();
        ASSERT_TRUE(EndpointRegistry::setPrimaryBaseURL(devserver.baseURL(true)));
        ASSERT_TRUE(EndpointRegistry::setSecondaryBaseURL(devserver.baseURL(false)));
        ASSERT_TRUE(EndpointRegistry::setCurrentBaseURL(devserver.baseURL(true)));
        UserDefaults::standard().remove("base_url");
        UserDefaults::standard().remove("IS_BASE_URL_PRIMARY");
    }
    void TearDown() override { TestSupport::resetEndpointsWhenIdle(); }

    // With one argument the secondary gets an empty script and answers by its normal routes. A
    // failed assertion in here leaves this helper but not the calling test.
    void script(const QJsonObject& primary, const QJsonObject& secondary = {}) {
        ASSERT_TRUE(devserver.control({{"primary", primary}, {"secondary", secondary}}));
    }

    // Ports of the logged requests to a path, in order ("primary"/"secondary").
    QStringList portsOf(const QString& path) const {
        QStringList ports;
        for (const QJsonObject& entry : devserver.log()) {
            if (entry.value("path").toString() == "/api/" + path) {
                ports.append(entry.value("port").toString());
            }
        }
        return ports;
    }

    DevServerProcess devserver;
    BaseService service;
    // This reference binds to a member of the service and therefore has to be declared after it.
    const std::shared_ptr<HttpRequestManager>& http = service.http;
};

// The first call fails on the primary, switches and fails on the secondary, and the base stays
// there. The second call starts on the secondary, fails, switches back and ends on the primary. A
// call gets two tries at most, so the two calls make four events.
TEST_F(HttpFallbackTest, NetworkDownSwitchesBaseTriesOnceMoreAndTheNextCallStartsOnTheOtherBase) {
    EventRecorder events;
    script({{"down", true}}, {{"down", true}});
    const QString primary = devserver.baseURL(true);
    const QString secondary = devserver.baseURL(false);

    http->hasCustomHeader = true;
    CallRecorder first;
    http->get("applications/data", QVariantMap{{"sLocale", "en"}}, first.success(), first.failure());
    ASSERT_TRUE(first.wait());
    ASSERT_EQ(first.failures, 1);
    EXPECT_EQ(first.error->domain(), ApiError::transportDomain);
    EXPECT_EQ(first.error->code(), ApiError::CannotConnectToHost);
    EXPECT_EQ(EndpointRegistry::currentBaseURL(), secondary);
    // The switch is also stored, as the address and as the flag that tells primary from secondary.
    EXPECT_EQ(UserDefaults::standard().object("base_url"), QVariant(secondary));
    EXPECT_EQ(UserDefaults::standard().object("IS_BASE_URL_PRIMARY"), QVariant(false));

    // One event per failed try, the first on the primary, the second on the secondary.
    ASSERT_EQ(events.events().size(), 2);
    const QVariantMap firstEvent = events.events()[0].properties;
    EXPECT_EQ(events.events()[0].name, "VPNApp_ApiError");
    EXPECT_TRUE(firstEvent.value("App_APIUrl").toString().startsWith(primary + "applications/data?body="));
    EXPECT_EQ(firstEvent.value("App_EndPoint"), QVariant("applications/data"));
    EXPECT_EQ(firstEvent.value("App_HttpMethod"), QVariant("GET"));
    // The event carries the code as text; it belongs to the same connection failure that the
    // callback reports as a number.
    EXPECT_EQ(firstEvent.value("App_APIErrorCode"), QVariant("-1004"));
    EXPECT_FALSE(firstEvent.value("App_ErrorMessage").toString().isEmpty());
    EXPECT_TRUE(events.events()[1].properties.value("App_APIUrl").toString().startsWith(secondary));

    CallRecorder next;
    http->post("applications/data", QVariantMap{}, next.success(), next.failure());
    ASSERT_TRUE(next.wait());
    EXPECT_EQ(next.failures, 1);
    // The recorder covers both calls, so the second call's events have the indexes 2 and 3.
    ASSERT_EQ(events.events().size(), 4);
    EXPECT_TRUE(events.events()[2].properties.value("App_APIUrl").toString().startsWith(secondary));
    EXPECT_TRUE(events.events()[3].properties.value("App_APIUrl").toString().startsWith(primary));
    EXPECT_EQ(EndpointRegistry::currentBaseURL(), primary);
    EXPECT_EQ(UserDefaults::standard().object("IS_BASE_URL_PRIMARY"), QVariant(true));
}

TEST_F(HttpFallbackTest, SecondTryOnTheSecondaryCarriesTheSameRequest) {
    script({{"down", true}});
    http->hasCustomHeader = true;
    CallRecorder call;
    const QVariantMap parameters{{"sDeviceType", "mac"}, {"sDateTime", "2024-03-09 03:04:05"}};
    http->post("users/login", parameters, call.success(), call.failure(),
               std::make_shared<EnvelopeResponse>());
    ASSERT_TRUE(call.wait());
    ASSERT_EQ(call.successes, 1);
    // A port that is down logs nothing, so the failed first try is missing from the list.
    EXPECT_EQ(portsOf("users/login"), QStringList{"secondary"});
    const QJsonObject body = devserver.log().last().value("body").toObject();
    EXPECT_EQ(body.value("sDeviceType"), "mac");
    // Neither this value nor the version was among the parameters; the transport adds them, and
    // the second try has to carry them too.
    EXPECT_EQ(body.value("sAppType"), "Premium");
    EXPECT_EQ(body.value("sVersion"), "6.3.0");
}

// There is no other side to switch to from an unknown base, so the second try repeats the same
// address. Both reach the primary port, which still answers 500, and the call fails although the
// secondary would have answered.
TEST_F(HttpFallbackTest, BaseThatIsNeitherPrimaryNorSecondaryIsTriedAgainAndNothingIsWritten) {
    script({{"status", 500}, {"body", "<html>down</html>"}});
    const QString other = devserver.baseURL(true) + "alt/";
    ASSERT_TRUE(EndpointRegistry::setCurrentBaseURL(other));
    CallRecorder call;
    http->post("applications/data", QVariantMap{}, call.success(), call.failure());
    ASSERT_TRUE(call.wait());
    EXPECT_EQ(call.failures, 1);
    EXPECT_EQ(portsOf("alt/applications/data"), (QStringList{"primary", "primary"}));
    EXPECT_EQ(EndpointRegistry::currentBaseURL(), other);
    EXPECT_FALSE(UserDefaults::standard().contains("base_url"));
    EXPECT_FALSE(UserDefaults::standard().contains("IS_BASE_URL_PRIMARY"));
}

TEST_F(HttpFallbackTest, RepliesOfThePrimaryDecideRetryEventAndCallback) {
    // The domain and code are read for failing cases only, so succeeding ones leave them null and
    // zero. Whether a reply is retried depends on its content and not just its status: a 404 with
    // a JSON body is final, while a 200 with an empty body is tried again on the secondary.
    struct Case {
        const char* name;
        QJsonObject primary;
        bool succeeds;
        const char* domain;
        int code;
        QStringList ports; // where the call's requests went
        int events;
    };
    const Case cases[] = {
        {"404 with JSON",
         {{"status", 404}, {"body", R"({"error":"gone"})"}, {"contentType", "application/json"}},
         false,
         "Error Domain",
         404,
         {"primary"},
         0},
        {"500 with HTML",
         {{"status", 500}, {"body", "<html>oops</html>"}},
         true,
         nullptr,
         0,
         {"primary", "secondary"},
         1},
        {"200 with empty body",
         {{"status", 200}, {"body", ""}},
         true,
         nullptr,
         0,
         {"primary", "secondary"},
         1},
        {"200 refused by the back end",
         {{"body", R"({"header":{"code":7,"message":"No"},"body":{"a":1}})"}},
         true,
         nullptr,
         0,
         {"primary"},
         0},
        {"200 with header not an object",
         {{"body", R"({"header":"x","body":{}})"}},
         false,
         "HttpRequestManager",
         ApiError::CannotParseResponse,
         {"primary"},
         0},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A retried case leaves the base on the secondary. Without this line the empty-body case,
        // which follows the 500 case, would start there and its ports would not match the table.
        EndpointRegistry::setCurrentBaseURL(devserver.baseURL(true));
        script(c.primary);
        EventRecorder events;
        // A path of its own for each case ("case/0", "case/1" and so on) keeps requests of earlier
        // cases, still in the log, out of this one's ports.
        const QString path = QStringLiteral("case/%1").arg(index++);
        auto model = std::make_shared<EnvelopeResponse>();
        CallRecorder call;
        http->hasCustomHeader = true;
        http->post(path, QVariantMap{}, call.success(), call.failure(), model);
        ASSERT_TRUE(call.wait()) << c.name;
        // One callback per call is expected even where two requests were made; the failed first
        // try is not reported to the caller.
        EXPECT_EQ(call.calls(), 1) << c.name;
        EXPECT_EQ(portsOf(path), c.ports) << c.name;
        EXPECT_EQ(events.events().size(), c.events) << c.name;
        if (c.succeeds) {
            ASSERT_EQ(call.successes, 1) << c.name;
            // The reply hands back the very model that was passed in, not a copy.
            EXPECT_EQ(call.reply->model, model) << c.name;
            EXPECT_TRUE(model->header.contains("code")) << c.name;
        } else {
            ASSERT_EQ(call.failures, 1) << c.name;
            EXPECT_EQ(call.error->domain(), QString::fromLatin1(c.domain)) << c.name;
            EXPECT_EQ(call.error->code(), c.code) << c.name;
            EXPECT_TRUE(model->header.isEmpty()) << c.name; // never filled from a failed reply
        }
    }
    // The refused request still reached success with its header as sent.
    script({{"body", R"({"header":{"code":7,"message":"No"},"body":{"a":1}})"}});
    EndpointRegistry::setCurrentBaseURL(devserver.baseURL(true));
    auto model = std::make_shared<EnvelopeResponse>();
    CallRecorder call;
    http->post("users/login", QVariantMap{}, call.success(), call.failure(), model);
    ASSERT_TRUE(call.wait());
    // A refusal by the back end counts as a success of the transport, so callers have to look at
    // the header's code themselves.
    EXPECT_EQ(model->header.value("code").toInt(), 7);
    EXPECT_EQ(model->header.value("message"), QVariant("No"));
    EXPECT_EQ(model->body->value("a").toInt(), 1);
}

TEST_F(HttpFallbackTest, ErrorDomainCarriesTheJsonBody) {
    script({{"status", 404}, {"body", R"({"error":"gone"})"}, {"contentType", "application/json"}});
    CallRecorder call;
    http->get("users/1/profile", QVariantMap{}, call.success(), call.failure());
    ASSERT_TRUE(call.wait());
    ASSERT_EQ(call.failures, 1);
    // The JSON object of the failed reply becomes the error's details, which lets a caller read
    // the server's reason.
    EXPECT_EQ(call.error->userInfo(), (QVariantMap{{"error", "gone"}}));
}

TEST_F(HttpFallbackTest, WholeURLFailureClearsTheFlagBeforeItsCallbackAndDoesNotSwitch) {
    EventRecorder events;
    // The same empty reply makes a call relative to the base try the secondary. With a whole
    // address there is no base to change, so one try and one event are expected.
    script({{"status", 200}, {"body", ""}});
    const QString url = devserver.origin(true) + "/premium/mac/6.3.0/config.json";
    http->isCustomURL = true;
    CallRecorder call;
    // It starts as true so that the check below also fails if the callback never runs.
    bool flagInCallback = true;
    // The flag is read inside the callback because the order matters: a further call started from
    // there with a relative path must not be taken for a whole address.
    call.onCallback = [&] { flagInCallback = http->isCustomURL; };
    http->get(url, QVariantMap{}, call.success(), call.failure());
    ASSERT_TRUE(call.wait());
    ASSERT_EQ(call.failures, 1);
    EXPECT_FALSE(flagInCallback);
    EXPECT_EQ(call.error->code(), ApiError::BadServerResponse);
    EXPECT_TRUE(call.error->userInfo().isEmpty()); // a zero-byte body: domain and code only
    ASSERT_EQ(events.events().size(), 1);
    // For a whole address the event names the full URL as the endpoint, as there is no base to
    // split off.
    EXPECT_EQ(events.events()[0].properties.value("App_EndPoint"), QVariant(url));
    EXPECT_EQ(EndpointRegistry::currentBaseURL(), devserver.baseURL(true));
    EXPECT_FALSE(UserDefaults::standard().contains("IS_BASE_URL_PRIMARY"));
}

TEST_F(HttpFallbackTest, TwoManagersInFlightEachGetTheirOwnSecondTry) {
    // Both calls are in flight on the primary when it fails them; the first failure switches to
    // the secondary, the second finds the base already switched and leaves it there.
    script({{"status", 500}, {"body", "<html/>"}, {"delayMs", 300}});
    BaseService other;
    CallRecorder a;
    CallRecorder b;
    http->post("calls/a", QVariantMap{}, a.success(), a.failure());
    other.http->post("calls/b", QVariantMap{}, b.success(), b.failure());
    // Checked straight after the two calls, before any reply is handled, to confirm that they
    // overlap.
    EXPECT_EQ(HttpRequestManager::callsInFlight(), 2);
    // Both called back and neither can again.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return a.calls() + b.calls() == 2 && HttpRequestManager::callsInFlight() == 0; }));
    EXPECT_EQ(a.successes, 1);
    EXPECT_EQ(b.successes, 1);
    EXPECT_EQ(portsOf("calls/a"), (QStringList{"primary", "secondary"}));
    // If the second failure also toggled the base, it would go back to the primary, and this list
    // would read primary twice.
    EXPECT_EQ(portsOf("calls/b"), (QStringList{"primary", "secondary"}));
    EXPECT_EQ(EndpointRegistry::currentBaseURL(), devserver.baseURL(false));
    EXPECT_EQ(UserDefaults::standard().object("IS_BASE_URL_PRIMARY"), QVariant(false));
}

} // namespace
