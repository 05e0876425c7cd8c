// The registry's defaults, the service and model bases, the access-token state and the small
// readers and writers of the transport.
#include "EndpointDefaults.h"
#include "TransportTestSupport.h"
#include "api/AccessTokenState.h"
#include "api/ApiError.h"
#include "api/BaseResponse.h"
#include "api/BaseService.h"
#include "api/EndpointRegistry.h"
#include "api/HttpOutcome.h"
#include "api/UrlEncoding.h"
#include "platform/PropertyList.h"

#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Fixture for checks that mostly call the API's parts directly, without a devserver. The registry
// is shared by the whole process and two tests change it, so the endpoints are reset after each
// test. The defaults are isolated just once, so a test that stores a key there also removes it.
class ApiBasesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TransportTestSupport::isolateDefaults(); }
    void TearDown() override { TestSupport::resetEndpointsWhenIdle(); }
};

TEST_F(ApiBasesTest, RegistryStartsFromInfoPlistAndCompiledInPaths) {
    // The test bundle's Info.plist names the loopback addresses.
    EXPECT_EQ(EndpointRegistry::primaryBaseURL(), "http://127.0.0.1:9/primary/api/");
    // Before anything changes it, the current base is the primary one.
    EXPECT_EQ(EndpointRegistry::currentBaseURL(), "http://127.0.0.1:9/primary/api/");
    EXPECT_EQ(EndpointRegistry::secondaryBaseURL(), "http://127.0.0.1:9/secondary/api/");
    EXPECT_EQ(EndpointRegistry::appUserAgent(), "tarvo-user-agent-mac-7.0.1");
    EXPECT_EQ(EndpointRegistry::accessTokenEndpoint(), "v2/token/authorize");
    // The registry hands out the path as a template. The %d is still in place, and filling in the
    // client id is left to the user of the path.
    EXPECT_EQ(EndpointRegistry::endpoint(EndpointRegistry::Endpoint::user_getProfile), "users/%d/profile");
    EXPECT_EQ(EndpointRegistry::endpoint(EndpointRegistry::Endpoint::source_location), "ip2location");
    EXPECT_EQ(
        EndpointRegistry::configurationKey(EndpointRegistry::Endpoint::home_createTicketInZendesk).name(),
        "home_createTicketInZendesk");
    EXPECT_EQ(EndpointRegistry::unregisterDeviceEndpoint(), "devices/unregister");
    EXPECT_EQ(EndpointRegistry::referFriendEndpoint(), "referal-content");
    EXPECT_EQ(EndpointRegistry::networkMonitoringEndpoint(), "network-monitoring");

    // accessTokenEndpoint() has no value of its own: it follows the entry for auth_accessToken, so
    // the override shows through it until resetToDefaults() restores the compiled-in path.
    EndpointRegistry::setEndpoint(EndpointRegistry::Endpoint::auth_accessToken, "v3/token");
    EXPECT_EQ(EndpointRegistry::accessTokenEndpoint(), "v3/token");
    EndpointRegistry::resetToDefaults();
    EXPECT_EQ(EndpointRegistry::accessTokenEndpoint(), "v2/token/authorize");
}

TEST_F(ApiBasesTest, BaseURLsMustBeHttpsOrLoopback) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://api.example.com/api/", true},
        {"http://127.0.0.1:9/api/", true},
        {"http://127.8.9.1/api/", true},
        {"http://[::1]:9/api/", true},
        {"http://localhost/api/", true},
        {"http://api.example.com/api/", false},
        {"http://10.0.0.1/api/", false},
        {"ftp://127.0.0.1/", false},
        {"api/", false},
    };
    for (const auto& c : cases) {
        EndpointRegistry::resetToDefaults();
        EXPECT_EQ(EndpointRegistry::setPrimaryBaseURL(QString::fromLatin1(c.url)), c.allowed) << c.url;
        // A refused address must leave the previous value untouched, which after the reset is the
        // bundle's default.
        EXPECT_EQ(EndpointRegistry::primaryBaseURL(),
                  c.allowed ? QString::fromLatin1(c.url) : QStringLiteral("http://127.0.0.1:9/primary/api/"))
            << c.url;
    }
}

// Every service address of every bundle a test program starts on is at loopback port 9, which no
// program of ours serves: the suite's devservers and test servers listen where the system puts them
// (never below 1024), ./run.sh's devserver on 8787 and 8788. A request a test leaves to the defaults
// is refused there, never answered by a devserver outside the test.
TEST_F(ApiBasesTest, TheTestBundlesAddressAPortNothingServes) {
    const QStringList bundles{
        TestSupport::fixturePath("TestBundle.app"),
        TestSupport::fixturePath("EmptySaltBundle.app"),
        TestSupport::fixturePath("../api/fixtures/BadKeyBundle.app"),
        QStringLiteral(TARVO_GENERATED_TEST_BUNDLE),
    };
    for (const QString& bundle : bundles) {
        // The property lists are read as files and not through the registry, so bundles other than
        // the running program's are covered too.
        const auto info = PropertyList::fromFile(bundle + "/Contents/Info.plist");
        ASSERT_TRUE(info.has_value()) << qPrintable(bundle);
        int addresses = 0;
        const QVariantMap keys = info->toMap();
        for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
            // Each top-level value is tried as an address. Text such as a version number has no
            // http scheme and is passed over, and the prefix test takes in https as well.
            const QUrl url(key.value().toString());
            if (url.scheme().startsWith("http")) {
                ++addresses;
                EXPECT_EQ(url.host(), "127.0.0.1") << qPrintable(bundle + " " + key.key());
                EXPECT_EQ(url.port(), 9) << qPrintable(bundle + " " + key.key());
            }
        }
        // Without a lower bound, a property list with no addresses at all would pass the loop
        // unnoticed.
        EXPECT_GE(addresses, 4) << qPrintable(bundle); // the API's two bases, static files, analytics
    }

    // Nothing listens there: a connection is refused at once.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, 9);
    // A new socket is unconnected too, but connectToHost() leaves that state at once. Its return
    // therefore marks the end of the attempt, and the error tells a refusal from other failures.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(socket.error(), QAbstractSocket::ConnectionRefusedError);
}

TEST_F(ApiBasesTest, NewServiceHasItsOwnTransportWithTheJsonHeaderSet) {
    UserDefaults::standard().remove("access_token");
    BaseService a;
    BaseService b;
    ASSERT_TRUE(a.http);
    // Flags and headers are set on the transport, so sharing one would let a custom URL set for
    // one service redirect another.
    EXPECT_NE(a.http, b.http);
    EXPECT_EQ(a.http->httpHeader, (QMap<QString, QString>{{"Content-Type", "application/json"}}));
    EXPECT_EQ(a.http->accessToken, QString());
    EXPECT_FALSE(a.http->isCustomURL || a.http->hasCustomHeader || a.http->onlyTokenRequired);

    // A new service is built after each change because the token is looked at when a service is
    // made; a and b above would not show the difference.
    UserDefaults::standard().set("access_token", 12); // not text: counts as none
    EXPECT_EQ(BaseService().http->accessToken, QString());
    UserDefaults::standard().set("access_token", "stored");
    EXPECT_EQ(BaseService().http->accessToken, QString("stored"));
    // The defaults last for the whole suite, so a token left here would reach services made by
    // later tests.
    UserDefaults::standard().remove("access_token");
}

TEST_F(ApiBasesTest, ModelsStartEmptyAndTheAccessTokenStateEmpty) {
    const BaseResponse response;
    EXPECT_TRUE(response.list.isEmpty());
    EXPECT_TRUE(response.header.isEmpty());
    // A new model's body is present but empty, which differs from no body. The catalogue tests
    // rely on this to tell an untouched or empty reply from one that lacks a body.
    ASSERT_TRUE(response.body.has_value());
    EXPECT_TRUE(response.body->isEmpty());
    ASSERT_TRUE(response.response.has_value());
    BaseResponse parsed;
    // The base's parse() succeeds although it takes over nothing, so a derived model has to read
    // the header itself.
    EXPECT_TRUE(parsed.parse({{"header", QVariantMap{{"code", 0}}}}));
    EXPECT_TRUE(parsed.header.isEmpty()); // the base reads nothing

    // This is one object for the whole process, so the expectations hold only while nothing run
    // earlier in the program has stored a token.
    const AccessTokenState& state = AccessTokenState::shared();
    EXPECT_TRUE(state.qrt_accessToken.isEmpty());
    EXPECT_EQ(state.qrt_expiry, 0);
    EXPECT_FALSE(state.qrt_createdAt.has_value());
    // With no token the value is a single space, not an empty string, so testing it for emptiness
    // would not reveal a missing token.
    EXPECT_EQ(state.authorizationValue(), " ");
}

TEST_F(ApiBasesTest, ErrorsDescribeThemselves) {
    EXPECT_EQ(ApiError::transport(ApiError::TimedOut).localizedDescription(), "The request timed out.");
    EXPECT_EQ(ApiError::transport(ApiError::RequestNotFormed, "why").localizedDescription(), "why");
    const ApiError status = ApiError::httpStatus(404, {{"error", "gone"}});
    EXPECT_EQ(status.domain(), "Error Domain");
    EXPECT_EQ(status.localizedDescription(),
              "The operation couldn't be completed. (Error Domain error 404.)");
    EXPECT_TRUE(ApiError::transport(ApiError::BadServerResponse).withoutUserInfo().userInfo().isEmpty());
}

TEST_F(ApiBasesTest, UrlTextsAndParametersAreEncoded) {
    // A percent sign is always encoded, so text that is already encoded would be encoded twice:
    // "%20" would become "%2520". The letter ä becomes its two UTF-8 bytes, C3 and A4.
    EXPECT_EQ(UrlEncoding::encodeURLText("http://h:1/a b/%/ä?x=+&y=/#[]"),
              QByteArray("http://h:1/a%20b/%25/%C3%A4?x=+&y=/%23%5B%5D"));
    // Half of a surrogate pair has no UTF-8 form, so there is no result at all.
    EXPECT_FALSE(UrlEncoding::encodeURLText(QString(QChar(0xD800))).has_value());
    EXPECT_EQ(UrlEncoding::encodeComponent("ab+c/d==:@!$&'()*,;"),
              QByteArray("ab%2Bc/d%3D%3D%3A%40%21%24%26%27%28%29%2A%2C%3B"));
    // The map sorts its keys, so a, m and z come out in that order however they were given. The
    // boolean false is written as 0.
    EXPECT_EQ(UrlEncoding::encodeParameters({{"z", 1.5}, {"a", false}, {"m", "x y"}}),
              QByteArray("a=0&m=x%20y&z=1.5"));
    EXPECT_EQ(UrlEncoding::encodeParameters({}), QByteArray());
    // A list has no parameter form and makes the whole encoding fail. That is distinct from the
    // empty map above, whose result is present and empty.
    EXPECT_FALSE(UrlEncoding::encodeParameters({{"list", QVariantList{1}}}).has_value());
}

// Which characters each encoding leaves alone, class by class; the hex digits are upper case.
TEST_F(ApiBasesTest, EncodingsLeaveExactlyTheirAllowedCharacters) {
    // The two encodings differ in the third row alone: a URL's separators must survive in a whole
    // address but not inside a parameter, where & or = would split it. The slash and the question
    // mark stay in both.
    const struct {
        const char* text;
        const char* urlText;
        const char* component;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
        {"/?", "/?", "/?"},
        {"!$&'()*+,;=:@", "!$&'()*+,;=:@", "%21%24%26%27%28%29%2A%2B%2C%3B%3D%3A%40"},
        {" \"#%<>[\\]^`{|}", "%20%22%23%25%3C%3E%5B%5C%5D%5E%60%7B%7C%7D",
         "%20%22%23%25%3C%3E%5B%5C%5D%5E%60%7B%7C%7D"},
        {"\t\n\x7f", "%09%0A%7F", "%09%0A%7F"},
        {"\u00e9\u20ac\U0001F600", "%C3%A9%E2%82%AC%F0%9F%98%80", "%C3%A9%E2%82%AC%F0%9F%98%80"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(UrlEncoding::encodeURLText(text), QByteArray(c.urlText)) << c.text;
        EXPECT_EQ(UrlEncoding::encodeComponent(text), QByteArray(c.component)) << c.text;
    }
}

TEST_F(ApiBasesTest, RepliesParseAsJsonWithFragments) {
    // A missing value means the text must be refused. A reader that puts brackets around a
    // fragment to parse it would turn "1,2" into the valid list [1,2] and empty text into [], and
    // these rows rule that out.
    const struct {
        const char* body;
        std::optional<QVariant> value;
    } cases[] = {
        {R"({"a":1})", QVariant(QVariantMap{{"a", qint64(1)}})},
        {"[1]", QVariant(QVariantList{qint64(1)})},
        {R"("text")", QVariant("text")},
        {" 12 ", QVariant(qint64(12))},
        {"true", QVariant(true)},
        {"", std::nullopt},
        {"1,2", std::nullopt},
        {"1]", std::nullopt},
        {"]", std::nullopt},
        {"<html>", std::nullopt},
        {"{\"a\":", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = HttpOutcome::parseJson(c.body);
        EXPECT_EQ(value.has_value(), c.value.has_value()) << c.body;
        // Both sides are tested before they are read, since a mismatch above is reported without
        // ending the test.
        if (value && c.value) {
            EXPECT_EQ(*value, *c.value) << c.body;
        }
    }
}

} // namespace
