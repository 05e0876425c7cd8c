// The two launch fetches against devserver's static-file host: the endpoint configuration with its
// base choice, the enciphered global configuration, and files that cannot be used.
#include "api/StaticConfigFetch.h"

#include "ConfigTestSupport.h"
#include "EndpointDefaults.h"
#include "ServiceWireSupport.h"
#include "TransportTestSupport.h"
#include "api/AccessTokenService.h"
#include "api/ApiUrlService.h"
#include "api/EndpointRegistry.h"
#include "api/GlobalConfig.h"
#include "api/GlobalConfigService.h"
#include "api/Service.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

using ConfigTestSupport::encipher;
using ConfigTestSupport::json;

namespace {

// The fetch writes into static stores, EndpointRegistry, GlobalConfig and UserDefaults, so both
// ends of each test reset them. The tests compare snapshots of those stores taken before and after
// a fetch.
class StaticConfigFetchTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TransportTestSupport::isolateDefaults(); }
    void SetUp() override {
        EndpointRegistry::resetToDefaults();
        GlobalConfig::resetToDefaults();
        // Every successful endpoint fetch stores these two keys, so a flag left by one test would
        // choose the base URL in the next.
        UserDefaults::standard().remove("IS_BASE_URL_PRIMARY");
        UserDefaults::standard().remove("base_url");
        // Both services must be loaded before a fetch: without them it sends nothing and never
        // calls back, as the last test shows.
        service.loadService(ServiceId::AllApi);
        service.loadService(ServiceId::GlobalConfig);
    }
    void TearDown() override {
        TestSupport::resetEndpointsWhenIdle();
        GlobalConfig::resetToDefaults();
    }

    // Not part of SetUp, because tests start devserver with different arguments.
    void start(const QStringList& arguments = {}) {
        ASSERT_TRUE(devserver.start(arguments));
        fetch.setStaticBaseURL(devserver.origin());
    }
    // Runs one fetch to its end; its verdict, or nothing when it never finished.
    static std::optional<bool> run(const std::function<void(StaticConfigFetch::Finished)>& fetchOnce) {
        // Stays empty until the callback runs, which keeps a verdict of false apart from a fetch
        // that never finished.
        std::optional<bool> used;
        fetchOnce([&](bool value) { used = value; });
        if (!TestSupport::waitUntil([&] { return used.has_value(); })) {
            return std::nullopt;
        }
        return used;
    }
    std::optional<bool> getAllApis() {
        return run([this](StaticConfigFetch::Finished done) { fetch.getAllApis(std::move(done)); });
    }
    std::optional<bool> getGlobalConfig() {
        return run([this](StaticConfigFetch::Finished done) { fetch.getGlobalConfig(std::move(done)); });
    }
    // A snapshot of the switches that compares as a whole, so a test can change one expected field
    // and prove that the other seven stayed as they were.
    struct Switches {
        bool psk, optimization, popup, referral, networkEvents;
        qint64 latim, labl;
        QString startPage;
        bool operator==(const Switches&) const = default;
    };
    static Switches switches() {
        // The values are matched to the members by position. Two neighbouring Booleans in the
        // wrong order would compile and be compared under the wrong name.
        return {GlobalConfig::bUsePskMechanism(),
                GlobalConfig::bUseOptimization(),
                GlobalConfig::showStartPagePopup(),
                GlobalConfig::iIsReferralEnabled(),
                GlobalConfig::sendEventToNetworkFramework(),
                GlobalConfig::iLATIM(),
                GlobalConfig::iLABL(),
                GlobalConfig::startPageUrl()};
    }
    // The same kind of snapshot for the endpoint registry: the three base URLs, the user agent,
    // and two paths, login and access token.
    struct Registry {
        QString current, primary, secondary, userAgent, login, token;
        bool operator==(const Registry&) const = default;
    };
    static Registry registry() {
        using E = EndpointRegistry::Endpoint;
        return {EndpointRegistry::currentBaseURL(),        EndpointRegistry::primaryBaseURL(),
                EndpointRegistry::secondaryBaseURL(),      EndpointRegistry::appUserAgent(),
                EndpointRegistry::endpoint(E::user_login), EndpointRegistry::accessTokenEndpoint()};
    }

    DevServerProcess devserver;
    Service service;
    // Refers to the service member, which is declared first and therefore outlives it.
    StaticConfigFetch fetch{service};
};

TEST_F(StaticConfigFetchTest, EndpointConfigurationChoosesTheBaseURLByTheStoredFlag) {
    start();
    // The stored flag before the fetch and the base expected after it. Only a stored Boolean false
    // leads to the secondary base; an absent flag and the text "NO" both lead to the primary one.
    const struct {
        const char* name;
        QVariant stored; // invalid: absent
        bool primary;
    } cases[] = {
        {"absent", QVariant(), true},
        {"true", true, true},
        {"false", false, false},
        {"not a Boolean", QStringLiteral("NO"), true}, // the program never stores one: as absent
    };
    for (const auto& c : cases) {
        // Clears the choice made in the previous pass, so that each case starts from the
        // compiled-in addresses.
        EndpointRegistry::resetToDefaults();
        UserDefaults::standard().set("IS_BASE_URL_PRIMARY", c.stored);
        ASSERT_EQ(getAllApis(), true) << c.name;
        EXPECT_FALSE(service.apiUrlService->http->isCustomURL) << c.name;

        EXPECT_EQ(EndpointRegistry::primaryBaseURL(), devserver.baseURL(true)) << c.name;
        EXPECT_EQ(EndpointRegistry::secondaryBaseURL(), devserver.baseURL(false)) << c.name;
        EXPECT_EQ(EndpointRegistry::currentBaseURL(), devserver.baseURL(c.primary)) << c.name;
        // The chosen base is also written to the defaults, not only to the registry.
        EXPECT_EQ(UserDefaults::standard().object("base_url").toString(), devserver.baseURL(c.primary))
            << c.name;
        // Whatever was there before, a Boolean is stored afterwards: the text "NO" is replaced by
        // true, and false stays false.
        EXPECT_TRUE(UserDefaults::standard().holdsBool("IS_BASE_URL_PRIMARY")) << c.name;
        EXPECT_EQ(UserDefaults::standard().boolValue("IS_BASE_URL_PRIMARY"), c.primary) << c.name;

        // The next path call goes to the chosen port.
        TransportTestSupport::CallRecorder call;
        HttpRequestManager::create()->post("applications/data", QVariantMap(), call.success(),
                                           call.failure());
        ASSERT_TRUE(call.wait()) << c.name;
        const auto later = ServiceWireSupport::lastRequest(devserver, "applications/data");
        ASSERT_TRUE(later.has_value()) << c.name;
        EXPECT_EQ(later->value("port").toString(), c.primary ? "primary" : "secondary") << c.name;
    }
    // The file itself: a plain GET of the static-file host, without parameters or the header set.
    const QList<QJsonObject> fetches =
        ConfigTestSupport::requestsTo(devserver, StaticConfigFetch::endpointConfigurationPath);
    // Four cases with one fetch each; a repeated request would make this five.
    ASSERT_EQ(fetches.size(), 4);
    EXPECT_EQ(fetches[0].value("method"), "GET");
    EXPECT_EQ(fetches[0].value("port"), "primary");
    EXPECT_EQ(fetches[0].value("url").toString(),
              devserver.origin() + StaticConfigFetch::endpointConfigurationPath);
    EXPECT_TRUE(ServiceWireSupport::headerSetNames(fetches[0]).isEmpty());
}

TEST_F(StaticConfigFetchTest, GlobalConfigurationTurnsThePskRouteOffAndKeepsWrongTypes) {
    start({"--global-config", R"({"bUsePskMechanism": false})"});
    // Taken before the fetch, then changed in the one field the file names, so the comparison
    // covers all the other switches too.
    Switches expected = switches();
    ASSERT_EQ(getGlobalConfig(), true);
    expected.psk = false;
    EXPECT_EQ(switches(), expected); // only the switch the file names
    const QList<QJsonObject> fetches =
        ConfigTestSupport::requestsTo(devserver, StaticConfigFetch::globalConfigurationPath);
    ASSERT_EQ(fetches.size(), 1);
    EXPECT_EQ(fetches[0].value("method"), "GET");
    EXPECT_FALSE(service.globalConfigService->http->isCustomURL);

    // The first half has turned the switch off. Without this reset it would still be false, and
    // the check that a wrong type leaves the default could not hold.
    GlobalConfig::resetToDefaults(); // the next launch
    ASSERT_TRUE(
        devserver.control({{"config", QJsonObject{{"globalConfig", QJsonObject{{"bUsePskMechanism", "false"},
                                                                               {"showStartPagePopup", true},
                                                                               {"iLATIM", 9}}}}}}));
    // Starts after the first fetch, so only lines written by the second one are counted.
    LogCapture output;
    // One value of the wrong type does not make the file unusable: the verdict is true and the
    // other two values are taken.
    ASSERT_EQ(getGlobalConfig(), true);
    EXPECT_TRUE(GlobalConfig::bUsePskMechanism()); // text, not a Boolean: the default stays
    EXPECT_TRUE(GlobalConfig::showStartPagePopup());
    EXPECT_EQ(GlobalConfig::iLATIM(), 9);
    // One line for the one wrong type; the two accepted keys write none.
    EXPECT_EQ(output.messages("GlobalConfigEntity:").size(), 1);
}

TEST_F(StaticConfigFetchTest, UnusableFilesChangeNothingAndWriteOneLine) {
    start();
    // If devserver's own file were used in place of a prepared answer, this switch would go off
    // and the comparison with the earlier snapshot would fail.
    ASSERT_TRUE(devserver.control(
        {{"config", QJsonObject{{"globalConfig", QJsonObject{{"bUsePskMechanism", false}}}}}}));
    const Switches before = switches();
    // The cases fail at successive stages: the outer JSON, its type, the data key, the
    // deciphering, and then the inner JSON and its type. The last two are properly enciphered, so
    // only their content is wrong.
    const struct {
        const char* name;
        QString body;
        QString contentType;
    } globalCases[] = {
        {"not JSON", "<html>Internal Server Error</html>", "text/html"},
        {"not an object", "[1, 2]", "application/json"},
        {"data not text", json({{"data", 5}}), "application/json"},
        {"data missing", json({{"other", "x"}}), "application/json"},
        {"data not deciphered", json({{"data", "bm90IGEgY2lwaGVy"}}), "application/json"},
        {"deciphers to garbage", json({{"data", encipher("{bUsePskMechanism: false")}}), "application/json"},
        {"deciphers to a list", json({{"data", encipher("[false]")}}), "application/json"},
    };
    for (const auto& c : globalCases) {
        ASSERT_TRUE(ConfigTestSupport::answerWith(devserver, c.body, c.contentType)) << c.name;
        LogCapture output;
        EXPECT_EQ(getGlobalConfig(), false) << c.name;
        EXPECT_EQ(switches(), before) << c.name;
        // Exactly one line is allowed: a silent failure and a doubled message both fail the case.
        EXPECT_EQ(output.messages("StaticConfigFetch:").size(), 1) << c.name;
    }

    // Taken before any endpoint fetch of this test, so it holds the values set by
    // resetToDefaults().
    const Registry compiledIn = registry();
    QJsonObject refused;
    refused.insert("base_url", "http://api.example.com/api/"); // plain http off this computer
    refused.insert("secondary_base_url", "http://10.0.0.1/api/");
    refused.insert("user_login", 7);
    const struct {
        const char* name;
        QString body;
        QString contentType;
    } endpointCases[] = {
        {"not JSON", "<html>Internal Server Error</html>", "text/html"},
        {"not an object", "[\"base_url\"]", "application/json"},
    };
    for (const auto& c : endpointCases) {
        ASSERT_TRUE(ConfigTestSupport::answerWith(devserver, c.body, c.contentType)) << c.name;
        LogCapture output;
        EXPECT_EQ(getAllApis(), false) << c.name;
        EXPECT_EQ(registry(), compiledIn) << c.name;
        EXPECT_EQ(output.messages("StaticConfigFetch:").size(), 1) << c.name;
    }
    // Here the file is a proper object and only its values are refused, one by one. The fetch
    // therefore reports true, while the registry keeps all its values and the current base is
    // still stored in the defaults.
    ASSERT_TRUE(ConfigTestSupport::answerWith(devserver, json(refused)));
    EXPECT_EQ(getAllApis(), true);
    EXPECT_EQ(registry(), compiledIn);
    EXPECT_EQ(UserDefaults::standard().object("base_url").toString(), compiledIn.current);
}

TEST_F(StaticConfigFetchTest, TokenRequestFollowsTheConfiguredPath) {
    start();
    ASSERT_EQ(getAllApis(), true);
    ASSERT_TRUE(
        ConfigTestSupport::answerWith(devserver, json({{"base_url", devserver.baseURL(true)},
                                                       {"secondary_base_url", devserver.baseURL(false)},
                                                       {"auth_accessToken", "v3/token/authorize"}})));
    // The second fetch puts the new token path over the one set by the first.
    ASSERT_EQ(getAllApis(), true);
    ASSERT_TRUE(ConfigTestSupport::answerWith(devserver, QString()));

    service.loadService(ServiceId::AccessToken);
    ServiceWireSupport::Call<AccessTokenResponse> call;
    service.accessTokenService->getAccessToken(AccessTokenInput(), call.success(), call.failure());
    ASSERT_TRUE(call.wait());
    // The base URL already ends in api/, so the configured v3/token/authorize is logged as
    // /api/v3/token/authorize.
    EXPECT_EQ(ConfigTestSupport::requestsTo(devserver, "/api/v3/token/authorize").size(), 1);
}

TEST_F(StaticConfigFetchTest, WithoutTheirServicesNothingIsSent) {
    start();
    // No loadService call is made on this object, so the fetch finds neither of the services it
    // needs.
    Service empty;
    StaticConfigFetch bare(empty);
    bare.setStaticBaseURL(devserver.origin());
    bool finished = false;
    bare.getAllApis([&](bool) { finished = true; });
    bare.getGlobalConfig([&](bool) { finished = true; });
    // A fetch with its service, started after them, finishes: its request is the only one logged.
    ASSERT_TRUE(getGlobalConfig().has_value());
    EXPECT_FALSE(finished);
    // The size is asserted first, because first() must not be called on an empty list.
    ASSERT_EQ(devserver.log().size(), 1);
    EXPECT_EQ(devserver.log().first().value("path").toString(), StaticConfigFetch::globalConfigurationPath);
}

} // namespace
