// The access-token gate against devserver's token service: what the token request carries, what
// later requests carry, the refresh timer, and the token records that are dropped.
#include "api/AccessTokenGate.h"

#include "ConfigTestSupport.h"
#include "EndpointDefaults.h"
#include "ServiceWireSupport.h"
#include "TransportTestSupport.h"
#include "api/AccessTokenService.h"
#include "api/AccessTokenState.h"
#include "api/Config.h"
#include "api/EndpointRegistry.h"
#include "api/Service.h"
#include "platform/Dispatch.h"

#include <QFile>
#include <QJsonArray>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>

using ConfigTestSupport::encipher;
using ConfigTestSupport::json;

namespace {

const QString kTokenPath = QStringLiteral("/api/v2/token/authorize");

void clearToken() {
    AccessTokenState& state = AccessTokenState::shared();
    state.qrt_accessToken.clear();
    state.qrt_expiry = 0;
    state.qrt_refreshToken.clear();
    state.qrt_scope.clear();
    state.qrt_tokenType.clear();
    state.qrt_createdAt.reset();
}

class AccessTokenGateTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TransportTestSupport::isolateDefaults(); }
    void SetUp() override {
        clearToken();
        service.loadService(ServiceId::AccessToken);
    }
    void TearDown() override {
        clearToken();
        TestSupport::resetEndpointsWhenIdle();
    }

    void start(const QStringList& arguments = {}) {
        ASSERT_TRUE(devserver.start(arguments));
        EndpointRegistry::resetToDefaults();
        ASSERT_TRUE(EndpointRegistry::setPrimaryBaseURL(devserver.baseURL(true)));
        ASSERT_TRUE(EndpointRegistry::setSecondaryBaseURL(devserver.baseURL(false)));
        ASSERT_TRUE(EndpointRegistry::setCurrentBaseURL(devserver.baseURL(true)));
    }
    QList<QJsonObject> tokenRequests() const { return ConfigTestSupport::requestsTo(devserver, kTokenPath); }

    DevServerProcess devserver;
    Service service;
    ManualClock clock;
    AccessTokenGate gate{service, clock};
};

TEST_F(AccessTokenGateTest, FirstCallFetchesATokenThatLaterRequestsCarry) {
    start({"--require-token"});
    int runs = 0;
    gate.createAccessToken([&] { ++runs; });
    EXPECT_EQ(runs, 0); // not before the reply
    ASSERT_TRUE(TestSupport::waitUntil([&] { return runs > 0; }));

    // The token request: the header set without Authorization, and the four input keys plus the
    // transport's two.
    const QList<QJsonObject> requests = tokenRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value("method"), "POST");
    EXPECT_EQ(ServiceWireSupport::headerSetNames(requests[0]),
              (QStringList{"Accept", "Tarvo-AppID", "Tarvo-UserAgent", "package"}));
    const QJsonObject body = requests[0].value("body").toObject();
    QStringList keys = body.keys();
    keys.sort();
    EXPECT_EQ(keys,
              (QStringList{"client_id", "client_secret", "grant_type", "sAppType", "sVersion", "scope"}));
    // The log never shows the client's id or secret; devserver grants a token only when both match.
    EXPECT_EQ(body.value("client_id"), "<redacted>");
    EXPECT_EQ(body.value("client_secret"), "<redacted>");
    QFile logFile(devserver.logPath());
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(logFile.readAll().contains(Config::value(ConfigKeys::QRT_CLIENT_ID).toUtf8()));
    EXPECT_EQ(body.value("scope"), "Tarvo");
    EXPECT_EQ(body.value("grant_type"), "client_credentials");

    const AccessTokenState& state = AccessTokenState::shared();
    EXPECT_EQ(state.qrt_accessToken.size(), 64);
    EXPECT_EQ(state.qrt_tokenType, "Bearer");
    EXPECT_EQ(state.qrt_scope, "Tarvo");
    EXPECT_FALSE(state.qrt_refreshToken.isEmpty());
    EXPECT_EQ(state.qrt_expiry, 3600);
    ASSERT_TRUE(state.qrt_createdAt.has_value());
    EXPECT_LE(std::abs(state.qrt_createdAt->secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_FALSE(AccessTokenGate::isAccessTokenExpired());
    EXPECT_TRUE(gate.isRefreshScheduled());
    EXPECT_EQ(gate.refreshIntervalMs(), 3'600'000);

    // A later request carries "<type> <token>", and devserver accepts exactly that token.
    const auto http = HttpRequestManager::create();
    const auto send = [&] {
        TransportTestSupport::CallRecorder call;
        http->hasCustomHeader = true;
        http->post("applications/data", QVariantMap{{"sLocale", "en"}}, call.success(), call.failure());
        EXPECT_TRUE(call.wait());
        return call;
    };
    const auto accepted = send();
    EXPECT_EQ(accepted.successes, 1);
    EXPECT_EQ(runs, 1); // once, also after a later exchange
    const auto later = ServiceWireSupport::lastRequest(devserver, "applications/data");
    ASSERT_TRUE(later.has_value());
    QString authorization;
    for (const QJsonValue& header : later->value("headers").toArray()) {
        if (header.toArray().at(0).toString() == "Authorization") {
            authorization = header.toArray().at(1).toString();
        }
    }
    EXPECT_EQ(authorization, "Bearer <redacted>");
    const QString token = state.qrt_accessToken;
    AccessTokenState::shared().qrt_accessToken = token.left(63) + (token.endsWith('0') ? "1" : "0");
    const auto refused = send();
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->domain(), "Error Domain");
    EXPECT_EQ(refused.error->code(), 401);
    AccessTokenState::shared().qrt_accessToken = token;

    // With a valid token the continuation runs at once, before the gate returns, and nothing is sent.
    gate.createAccessToken([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(send().successes, 1); // a later request has been logged: no token request before it
    EXPECT_EQ(tokenRequests().size(), 1);
}

TEST_F(AccessTokenGateTest, LaunchCallFromTheBackgroundQueueContinuesOnTheMainThread) {
    start();
    std::atomic<int> runs = 0;
    std::atomic<bool> onMain = false;
    Dispatch::toBackground([&] {
        gate.createAccessToken([&] {
            onMain = Dispatch::isMainThread();
            ++runs;
        });
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return runs > 0; }));
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(gate.isRefreshScheduled());
    EXPECT_EQ(tokenRequests().size(), 1);
}

TEST_F(AccessTokenGateTest, ExpiryBoundary) {
    // Time stands still here, so a slow machine cannot move a case across the boundary.
    const QDateTime now = clock.now();
    const struct {
        const char* name;
        std::optional<QDateTime> createdAt;
        bool expired;
    } cases[] = {
        {"just made", now, false},
        {"3600 s ago", now.addSecs(-3600), false},
        {"3600.999 s ago (whole seconds count)", now.addMSecs(-3'600'999), false},
        {"3601 s ago", now.addSecs(-3601), true},
        {"1 ms in the future", now.addMSecs(1), true},
        {"in the future", now.addSecs(60), true},
        {"no creation time", std::nullopt, true},
    };
    for (const auto& c : cases) {
        AccessTokenState::shared().qrt_expiry = 3600;
        AccessTokenState::shared().qrt_createdAt = c.createdAt;
        EXPECT_EQ(AccessTokenGate::isAccessTokenExpired(now), c.expired) << c.name;
    }
}

TEST_F(AccessTokenGateTest, ExpiredTokenIsRenewedWithTheSameFourKeys) {
    start();
    int runs = 0;
    gate.createAccessToken([&] { ++runs; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return runs == 1; }));
    const QString first = AccessTokenState::shared().qrt_accessToken;
    AccessTokenState::shared().qrt_createdAt = QDateTime::currentDateTime().addSecs(-3601);

    gate.createAccessToken([&] { ++runs; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return runs == 2; }));
    EXPECT_EQ(tokenRequests().size(), 2);
    EXPECT_NE(AccessTokenState::shared().qrt_accessToken, first);
    // The refresh token stays in memory: the refresh sends the same keys as the first request.
    EXPECT_EQ(tokenRequests()[1].value("body").toObject().keys(),
              tokenRequests()[0].value("body").toObject().keys());
}

TEST_F(AccessTokenGateTest, ShortLifetimeRefreshesWithOneTimerAtMost) {
    start({"--token-expires-in", "2"});
    int first = 0;
    int second = 0;
    // Two callers at the same moment without a token: two requests, two continuations.
    gate.createAccessToken([&] { ++first; });
    gate.createAccessToken([&] { ++second; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first == 1 && second == 1; }));
    EXPECT_EQ(tokenRequests().size(), 2);
    EXPECT_EQ(gate.refreshIntervalMs(), 2000);
    const QString beforeRefresh = AccessTokenState::shared().qrt_accessToken;

    // The second reply restarted the one timer: a single refresh waits, due a lifetime later.
    EXPECT_EQ(clock.pendingCount(), 1);
    clock.advance(1999);
    EXPECT_TRUE(gate.isRefreshScheduled()); // not yet due
    clock.advance(1);
    EXPECT_FALSE(gate.isRefreshScheduled()); // the refresh is on its way
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return AccessTokenState::shared().qrt_accessToken != beforeRefresh; }));
    EXPECT_EQ(tokenRequests().size(), 3);
    // Its reply starts the next refresh, only a lifetime after it.
    EXPECT_TRUE(gate.isRefreshScheduled());
    EXPECT_EQ(clock.pendingCount(), 1);
    EXPECT_EQ(first + second, 2); // the refresh runs no continuation
}

TEST_F(AccessTokenGateTest, LifetimesBeyondATimerAreCapped) {
    start({"--token-expires-in", "4000000000"});
    gate.createAccessToken({});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate.isRefreshScheduled(); }));
    EXPECT_EQ(AccessTokenState::shared().qrt_expiry, 4'000'000'000);
    EXPECT_TRUE(gate.isRefreshScheduled());
    EXPECT_EQ(gate.refreshIntervalMs(), AccessTokenGate::maximumRefreshIntervalMs);
}

TEST_F(AccessTokenGateTest, UnusableRecordsAreDroppedNamingTheFieldNeverTheToken) {
    start();
    const QJsonObject good{{"access_token", "tok-visible-123"},
                           {"expires_in", 3600},
                           {"scope", "Tarvo"},
                           {"refresh_token", "ref-visible-456"},
                           {"token_type", "Bearer"}};
    const auto withMember = [&](const QString& key, const QJsonValue& value) {
        QJsonObject record = good;
        if (value.isUndefined()) {
            record.remove(key);
        } else {
            record.insert(key, value);
        }
        return QJsonObject{{"data", encipher(json(record))}};
    };
    const struct {
        const char* name;
        QJsonObject body;
        const char* named;
    } cases[] = {
        {"expires_in as text", withMember("expires_in", "3600"), "expires_in"},
        {"expires_in zero", withMember("expires_in", 0), "expires_in"},
        {"expires_in negative", withMember("expires_in", -5), "expires_in"},
        {"scope missing", withMember("scope", QJsonValue::Undefined), "scope"},
        {"access_token a number", withMember("access_token", 12), "access_token"},
        {"no data", QJsonObject{}, "\"data\""},
        {"data a number", QJsonObject{{"data", 5}}, "\"data\""},
        {"data not deciphered", QJsonObject{{"data", "bm90IGEgY2lwaGVy"}}, "\"data\""},
        {"record not JSON", QJsonObject{{"data", encipher("tok-visible-123")}}, "JSON"},
    };
    qsizetype sent = 0;
    for (const auto& c : cases) {
        // An expired token is held: a dropped reply must leave it as it was.
        AccessTokenState& state = AccessTokenState::shared();
        state.qrt_accessToken = "old-token-789";
        state.qrt_tokenType = "Bearer";
        state.qrt_expiry = 3600;
        const QDateTime createdAt = QDateTime::currentDateTime().addSecs(-4000);
        state.qrt_createdAt = createdAt;
        ASSERT_TRUE(ConfigTestSupport::answerWith(
            devserver, json({{"header", QJsonObject{{"code", 0}, {"message", ""}}}, {"body", c.body}})));
        LogCapture output;
        int runs = 0;
        gate.createAccessToken([&] { ++runs; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !output.messages("AccessTokenGate:").isEmpty(); }))
            << c.name;
        EXPECT_EQ(tokenRequests().size(), ++sent) << c.name;

        EXPECT_EQ(runs, 0) << c.name;
        EXPECT_EQ(state.qrt_accessToken, "old-token-789") << c.name;
        EXPECT_EQ(state.qrt_createdAt, createdAt) << c.name;
        EXPECT_FALSE(gate.isRefreshScheduled()) << c.name;
        const QStringList lines = output.messages("AccessTokenGate:");
        ASSERT_EQ(lines.size(), 1) << c.name;
        EXPECT_TRUE(lines[0].contains(QString::fromLatin1(c.named)))
            << c.name << ": " << lines[0].toStdString();
        const QString everything = output.text();
        for (const char* secret : {"tok-visible-123", "ref-visible-456", "old-token-789"}) {
            EXPECT_FALSE(everything.contains(QString::fromLatin1(secret))) << c.name;
        }
    }
}

TEST_F(AccessTokenGateTest, FailedRequestsRunNothingAndTheNextCallAsksAgain) {
    start();
    // A wrong client is refused by the token service.
    AccessTokenInput wrong;
    wrong.qrt_client_id = Config::value(ConfigKeys::QRT_CLIENT_ID);
    wrong.qrt_client_secret = QString(64, QLatin1Char('0'));
    wrong.qrt_scope = "Tarvo";
    wrong.qrt_grant_type = "client_credentials";
    ServiceWireSupport::Call<AccessTokenResponse> refused;
    service.accessTokenService->getAccessToken(wrong, refused.success(), refused.failure());
    ASSERT_TRUE(refused.wait());
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->code(), 401);

    // The token service answers with an error status: the continuation never runs. Once no call of
    // any transport is in flight, the gate's failure callback has run and returned.
    ASSERT_TRUE(devserver.control(
        {{"primary", QJsonObject{{"status", 503}}}, {"secondary", QJsonObject{{"status", 503}}}}));
    int runs = 0;
    gate.createAccessToken([&] { ++runs; });
    ASSERT_TRUE(TestSupport::waitUntil([] { return HttpRequestManager::callsInFlight() == 0; }));
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(tokenRequests().size(), 2);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(AccessTokenState::shared().qrt_accessToken.isEmpty());

    ASSERT_TRUE(devserver.control({{"primary", QJsonObject{}}, {"secondary", QJsonObject{}}}));
    gate.createAccessToken([&] { ++runs; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return runs > 0; }));
    EXPECT_EQ(runs, 1);

    // A locator without the token service sends nothing.
    clearToken();
    Service empty;
    AccessTokenGate without(empty);
    without.createAccessToken([&] { ++runs; });
    // A later token request of the working gate is the next one logged, and its continuation the
    // only one that runs.
    clearToken();
    gate.createAccessToken([&] { ++runs; });
    ASSERT_TRUE(TestSupport::waitUntil([] { return HttpRequestManager::callsInFlight() == 0; }));
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(tokenRequests().size(), 4);
}

} // namespace
