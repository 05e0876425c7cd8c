// The service locator with the shipped map, the endpoint configuration's model and base choice,
// the global configuration's switches and the token request's models, without a network.
#include "EndpointDefaults.h"
#include "LogCapture.h"
#include "TransportTestSupport.h"
#include "api/AccessTokenInput.h"
#include "api/AccessTokenResponse.h"
#include "api/AccessTokenService.h"
#include "api/ApiUrlResponse.h"
#include "api/ApiUrlService.h"
#include "api/EndpointRegistry.h"
#include "api/GlobalConfig.h"
#include "api/GlobalConfigEntity.h"
#include "api/GlobalConfigResponse.h"
#include "api/GlobalConfigService.h"
#include "api/Misc.h"
#include "api/Service.h"
#include "api/TunnelAccessTokenService.h"
#include "api/services/FailoverService.h"
#include "api/services/RandomService.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

// The registry, the global configuration, the main bundle path and the stored defaults are static
// and outlive a single test, so the fixture puts them back around each one. A test added here that
// changes further static state or stores another key has to extend the reset as well.
class ConfigModelsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TransportTestSupport::isolateDefaults(); }
    void SetUp() override {
        EndpointRegistry::resetToDefaults();
        GlobalConfig::resetToDefaults();
        // These are the stored keys the tests later look up or expect to be absent. A value left
        // from an earlier test would break checks such as the one that a refused "user_login" is
        // not stored.
        for (const char* key : {"IS_BASE_URL_PRIMARY", "base_url", "notification_getJson", "user_login"}) {
            defaults().remove(QString::fromLatin1(key));
        }
    }
    void TearDown() override {
        // One test points the main bundle at other fixtures, so the build's own bundle is put back
        // before the next test reads its map or its start page.
        Bundle::setMainBundlePath(QStringLiteral(TARVO_TEST_BUNDLE_DIR));
        TestSupport::resetEndpointsWhenIdle();
        GlobalConfig::resetToDefaults();
    }
    static UserDefaults& defaults() { return UserDefaults::standard(); }

    // An endpoint configuration file with every key.
    static QVariantMap configurationFile() {
        // Both addresses use https, so they pass the address check that the plain http ones
        // further down fail.
        QVariantMap file{
            {"base_url", "https://api.example.com/api/"},
            {"secondary_base_url", "https://api2.example.com/api/"},
            {"tarvo_useragent", "tarvo-user-agent-mac-9"},
            {"notification_getJson", "notification/json"},
        };
        // The "v9/" prefix makes a loaded path differ from its compiled-in default: "users/login"
        // becomes "v9/users/login", so a check can tell which of the two is in force.
        for (const auto endpoint : EndpointRegistry::allEndpoints) {
            file.insert(EndpointRegistry::configurationKey(endpoint).name(),
                        "v9/" + EndpointRegistry::defaultPath(endpoint));
        }
        return file;
    }
    // Parsing is expected to report success even for a file with refused addresses or members of
    // the wrong type; such members are skipped one by one and do not fail the file.
    static void apply(const QVariantMap& file) { EXPECT_TRUE(ApiUrlResponse().parse(file)); }
};

// The map is compared as a whole, so adding, dropping or renaming an entry has to be matched here.
// Id 1 has no entry.
TEST_F(ConfigModelsTest, ShippedMapNamesEveryServiceAndTheLandedOnesAreMade) {
    Service service;
    service.loadServicesMap();
    ASSERT_TRUE(service.servicesMap.has_value());
    const QMap<QString, QString> expected{
        {"0", "loadAuthService"},
        {"2", "loadGeneratePSKService"},
        {"3", "loadGetAllDataService"},
        {"4", "loadGetHelpService"},
        {"5", "loadSupportTicketService"},
        {"6", "loadIPLocationService"},
        {"7", "loadSmartConnectService"},
        {"8", "loadRandomService"},
        {"9", "loadRequestChannelService"},
        {"10", "loadAppFeedbackService"},
        {"11", "loadForceUpdateService"},
        {"12", "loadAccessTokenService"},
        {"13", "loadAllApiService"},
        {"14", "loadFailoverService"},
        {"15", "loadReferFriendService"},
        {"16", "loadTunnelAccessTokenService"},
        {"17", "loadConnectionDetailService"},
        {"18", "loadGlobalConfigService"},
    };
    EXPECT_EQ(*service.servicesMap, expected);
    // The map's keys are text while the locator takes a number, hence the conversion. The ids run
    // in text order ("0", "10", "11"), so the loaders must not depend on numeric order.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        service.loadService(it.key().toInt());
    }
    EXPECT_TRUE(service.randomService);
    EXPECT_TRUE(service.accessTokenService);
    EXPECT_TRUE(service.apiUrlService);
    EXPECT_TRUE(service.failoverService);
    EXPECT_TRUE(service.tunnelAccessTokenService);
    EXPECT_TRUE(service.globalConfigService);
}

TEST_F(ConfigModelsTest, LocatorMakesEachServiceOnceAndNeverSharesItsTransport) {
    Service first;
    Service second;
    // No explicit load of the map comes first: asking for a service is enough to have it read.
    first.loadService(ServiceId::AccessToken);
    // Keeping the pointer itself lets the next check tell the same object from an equal new one.
    const auto made = first.accessTokenService;
    first.loadService(ServiceId::AccessToken);
    EXPECT_EQ(first.accessTokenService, made); // the same id again keeps the first object
    EXPECT_FALSE(first.apiUrlService);         // never asked for

    second.loadService(ServiceId::AccessToken);
    // Both pointers are dereferenced below, so the test stops here if either is empty.
    ASSERT_TRUE(made && second.accessTokenService);
    EXPECT_NE(second.accessTokenService, made);
    EXPECT_NE(second.accessTokenService->http, made->http);
    // Different addresses alone would not rule out shared state behind them, so a flag is set on
    // one transport and looked for on the other.
    made->http->isCustomURL = true;
    EXPECT_FALSE(second.accessTokenService->http->isCustomURL);
}

TEST_F(ConfigModelsTest, MissingResourceUnknownIdsAndLoaderNamesLeaveTheFieldsAbsent) {
    // The capture starts before the first locator because the line count at the end includes the
    // message about the missing resource.
    LogCapture output;
    // No resource at all (the plain test bundle has none).
    Bundle::setMainBundlePath(TestSupport::fixturePath("TestBundle.app"));
    Service bare;
    bare.loadService(ServiceId::AccessToken);
    EXPECT_FALSE(bare.servicesMap.has_value());
    EXPECT_FALSE(bare.accessTokenService);

    // A map with an unknown loader name under 1, a number under 12 and a good entry under 13.
    Bundle::setMainBundlePath(
        QStringLiteral(TARVO_TEST_FIXTURES_DIR "/../api/fixtures/ServiceMapBundle.app"));
    Service odd;
    // The four ids cover an unknown loader (1), no entry (7), an entry dropped for its type (12)
    // and a working one (13). The bad ones come first, which shows that they do not stop the last
    // from loading.
    for (const int id : {1, 7, 12, 13}) {
        odd.loadService(id);
    }
    ASSERT_TRUE(odd.servicesMap.has_value());
    // Entry 12 is dropped while the map is read because its value is not text. Entry 1 stays,
    // since its text is matched against the known loaders only when the service is asked for.
    EXPECT_EQ(odd.servicesMap->keys(), (QStringList{"1", "13"}));
    EXPECT_FALSE(odd.accessTokenService);
    EXPECT_TRUE(odd.apiUrlService);
    EXPECT_FALSE(odd.runLoader("loadNoSuchService"));

    const QStringList lines = output.messages("Service:");
    // Missing resource; entry 12 not text; no loader named under 1; no entry for 7, for 12; and
    // the unknown name again.
    EXPECT_EQ(lines.size(), 6) << output.text().toStdString();
}

TEST_F(ConfigModelsTest, FileReplacesThePathsAndKeepsWhatItLacks) {
    // Two files are applied in turn, so that a kept value can be told from a default: what
    // survives the second file must come from the first.
    QVariantMap earlier = configurationFile();
    earlier.insert("source_location", "ip3location");
    apply(earlier);

    QVariantMap file = configurationFile();
    // Leaving out these keys gives two results: the two paths keep their earlier values in the
    // registry, while the stored copy of "notification_getJson" is removed.
    for (const char* key : {"source_location", "auth_accessToken", "notification_getJson"}) {
        file.remove(QString::fromLatin1(key));
    }
    file.insert("some_future_key", "future/path");
    apply(file);

    using E = EndpointRegistry::Endpoint;
    EXPECT_EQ(EndpointRegistry::endpoint(E::user_login), "v9/users/login");
    // The placeholder passes through loading untouched; the registry hands out the pattern and not
    // a finished path.
    EXPECT_EQ(EndpointRegistry::endpoint(E::user_getProfile), "v9/users/%d/profile");
    EXPECT_EQ(EndpointRegistry::appUserAgent(), "tarvo-user-agent-mac-9");
    // The optional keys keep the previously loaded values.
    EXPECT_EQ(EndpointRegistry::endpoint(E::source_location), "ip3location");
    // The value comes from the first file, which put "v9/" before the default
    // "v2/token/authorize". The bare default here would mean that the missing key had reset the
    // path.
    EXPECT_EQ(EndpointRegistry::accessTokenEndpoint(), "v9/v2/token/authorize");
    // A file without "notification_getJson" removes its copy; unknown members are not stored.
    EXPECT_FALSE(defaults().contains("notification_getJson"));
    EXPECT_FALSE(defaults().contains("some_future_key"));
    EXPECT_EQ(defaults().object("user_login").toString(), "v9/users/login");
    // The keyless paths never change.
    EXPECT_EQ(EndpointRegistry::unregisterDeviceEndpoint(), "devices/unregister");
    EXPECT_EQ(EndpointRegistry::networkMonitoringEndpoint(), "network-monitoring");
}

TEST_F(ConfigModelsTest, WrongTypesAndRefusedAddressesKeepTheCurrentValues) {
    const QString compiledIn = EndpointRegistry::defaultPrimaryBaseURL();
    // The flag selects which address of the file would become the current base. Both settings are
    // run because each address is refused on its own, and the outcome has to be the same.
    for (const bool primary : {true, false}) {
        // Each pass starts from the compiled-in values, so the second cannot succeed merely on
        // what the first left behind.
        EndpointRegistry::resetToDefaults();
        defaults().set("IS_BASE_URL_PRIMARY", primary);
        QVariantMap file = configurationFile();
        file.insert("base_url", "http://api.example.com/api/"); // plain http off this computer
        file.insert("secondary_base_url", "http://10.0.0.1/api/");
        file.insert("user_login", 7);
        file.insert("tarvo_useragent", QVariantList{"x"});
        // The capture lives inside the loop, so the count of one message below applies to a single
        // pass.
        LogCapture output;
        apply(file);

        EXPECT_EQ(EndpointRegistry::currentBaseURL(), compiledIn);
        EXPECT_EQ(EndpointRegistry::primaryBaseURL(), compiledIn);
        EXPECT_EQ(EndpointRegistry::secondaryBaseURL(), EndpointRegistry::defaultSecondaryBaseURL());
        // The stored base matches the address in use, not the one the file offered.
        EXPECT_EQ(defaults().object("base_url").toString(), compiledIn);
        EXPECT_EQ(EndpointRegistry::endpoint(EndpointRegistry::Endpoint::user_login), "users/login");
        EXPECT_EQ(EndpointRegistry::appUserAgent(), "tarvo-user-agent-mac-7.0.1");
        EXPECT_FALSE(defaults().contains("user_login"));
        // Refusing the addresses leaves the stored choice between primary and secondary as it was
        // set above.
        EXPECT_EQ(defaults().boolValue("IS_BASE_URL_PRIMARY"), primary);
        const QStringList notText = output.messages("ApiUrl: members that are not text");
        // Both bad members are reported in a single line, so one message is expected rather than
        // two; stopping here also protects the index below.
        ASSERT_EQ(notText.size(), 1);
        EXPECT_TRUE(notText[0].contains("user_login") && notText[0].contains("tarvo_useragent"));
    }
}

TEST_F(ConfigModelsTest, GlobalSwitchesTakeOnlyValuesOfTheirType) {
    const QString defaultStartPage = GlobalConfig::startPageUrl();
    EXPECT_EQ(defaultStartPage, "http://127.0.0.1:9/web/start"); // Info.plist's "TarvoStartPageURL"

    // The default of this switch is true, so false proves that the value was taken. The remaining
    // switches are missing from the reply and keep their defaults.
    GlobalConfigEntity().parse({{"bUsePskMechanism", false}});
    EXPECT_FALSE(GlobalConfig::bUsePskMechanism());
    EXPECT_FALSE(GlobalConfig::bUseOptimization());
    EXPECT_FALSE(GlobalConfig::showStartPagePopup());
    EXPECT_FALSE(GlobalConfig::iIsReferralEnabled());
    EXPECT_FALSE(GlobalConfig::sendEventToNetworkFramework());
    EXPECT_EQ(GlobalConfig::iLATIM(), 5);
    EXPECT_EQ(GlobalConfig::iLABL(), 5);
    EXPECT_EQ(GlobalConfig::startPageUrl(), defaultStartPage);

    GlobalConfig::resetToDefaults(); // as at the next launch
    EXPECT_TRUE(GlobalConfig::bUsePskMechanism());
    LogCapture output;
    // The reply goes through the JSON reader so that the values arrive with the types a real reply
    // gives them. Text "false" is not a switch, 7.5 is not a whole number and 1 is not a switch,
    // so these three keep true, 5 and false. The values 9, true and the address match their types
    // and are taken.
    GlobalConfigEntity().parse(*Misc::convertToDictionary(
        R"({"bUsePskMechanism": "false", "iLATIM": 7.5, "iLABL": 9, "showStartPagePopup": 1,
            "bUseOptimization": true, "startPageUrl": "https://start.example/", "unknown": false})"));
    EXPECT_TRUE(GlobalConfig::bUsePskMechanism());
    EXPECT_EQ(GlobalConfig::iLATIM(), 5);
    EXPECT_EQ(GlobalConfig::iLABL(), 9);
    EXPECT_FALSE(GlobalConfig::showStartPagePopup());
    EXPECT_TRUE(GlobalConfig::bUseOptimization());
    EXPECT_EQ(GlobalConfig::startPageUrl(), "https://start.example/");
    const QStringList lines = output.messages("GlobalConfigEntity:");
    // The three refused members share one message, and a refusal does not stop the valid members
    // of the same reply from being applied.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("bUsePskMechanism") && lines[0].contains("iLATIM") &&
                lines[0].contains("showStartPagePopup"));
}

TEST_F(ConfigModelsTest, TokenAndConfigurationReplyModels) {
    // Seven fields are filled but four reach the dictionary: the refresh token, the package and
    // the separate client id are left out of the request. The "qrt_" prefix is dropped from the
    // names.
    AccessTokenInput input;
    input.qrt_client_id = "id";
    input.qrt_client_secret = "secret";
    input.qrt_scope = "Tarvo";
    input.qrt_grant_type = "client_credentials";
    input.qrt_refresh_token = "refresh";
    input.qrt_package = "com.mac.tarvo";
    input.clientId = "7";
    EXPECT_EQ(input.toDictionary(), (QVariantMap{{"client_id", "id"},
                                                 {"client_secret", "secret"},
                                                 {"scope", "Tarvo"},
                                                 {"grant_type", "client_credentials"}}));
    // An unset field disappears from the dictionary instead of being sent as an empty value.
    input.qrt_scope.reset();
    EXPECT_EQ(input.toDictionary().keys(), (QStringList{"client_id", "client_secret", "grant_type"}));

    AccessTokenResponse token;
    // The "extra" member is ignored, and the envelope's two parts are stored separately.
    token.parse({{"header", QVariantMap{{"code", 0}}}, {"body", QVariantMap{{"data", "x"}}}, {"extra", 1}});
    EXPECT_EQ(token.header.value("code").toInt(), 0);
    EXPECT_EQ(token.body, (QVariantMap{{"data", "x"}}));
    EXPECT_EQ(token.response, QVariantMap()); // the whole reply is not kept
    token.parse({});
    EXPECT_TRUE(token.body.has_value()); // a missing body keeps the value
    // A body of the wrong type clears the old value, unlike a missing one. A caller that reuses
    // the model therefore cannot take an old body for the new reply's.
    token.parse({{"body", "text"}});
    EXPECT_FALSE(token.body.has_value());

    GlobalConfigResponse global;
    global.parse({});
    EXPECT_EQ(global.data, QString()); // missing: kept
    global.parse({{"data", "abc"}});
    EXPECT_EQ(global.data, "abc");
    // The number is not converted to the text "5"; a wrong type clears the field, following the
    // same rule as the token's body.
    global.parse({{"data", 5}});
    EXPECT_FALSE(global.data.has_value());
}

} // namespace
