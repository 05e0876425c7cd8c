// What each account, connection, notice, referral and support call puts on the wire, checked in
// devserver's log: method, path, header set, deciphered keys and their types; and the rules that
// are decided per call (the channel rule of the pre-shared-key body, the text client id of the
// cut-off call, the fixed cut-off path, the token-only location call).
#include "EndpointDefaults.h"
#include "GatedText.h"
#include "ServiceWireSupport.h"
#include "api/PasswordCipher.h"
#include "api/services/AppFeedbackService.h"
#include "api/services/AuthService.h"
#include "api/services/ConnectionDetailService.h"
#include "api/services/ForceUpdateService.h"
#include "api/services/GeneratePSKService.h"
#include "api/services/Help_SupportTicketService.h"
#include "api/services/IPLocationService.h"
#include "api/services/ReferFriendService.h"
#include "api/services/RequestChannelService.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ServiceWireSupport;

namespace {

// The id is also written out in the profile row's path, users/4242/profile, so a change here must
// be made there too.
constexpr qint64 kDemoClientId = 4242; // devserver's demo account
// Both marks stay clear of -1, which success() records for a reply without a header code, so
// "still waiting", "failed" and "no code" can be told apart.
constexpr int kPending = -2;
constexpr int kFailed = -3;

// A call in flight: the service it runs on, and the reply's header code once it is back.
struct Pending {
    // Owning the service here keeps it alive after the send lambda has returned; run() holds the
    // Pending until its wait is over.
    std::shared_ptr<BaseService> service;
    // The cell is shared, not a plain int: copies of a Pending and the callbacks made from them
    // all refer to the same number, so a reply recorded through one copy is seen through another.
    std::shared_ptr<int> code = std::make_shared<int>(kPending);

    template <class Response> ServiceSuccess<Response> success() const {
        // The capture copies the shared pointer instead of taking this, because the Pending that
        // makes the callback is a local of the send lambda and is gone before the reply arrives.
        return [code = code](const std::shared_ptr<Response>& model) {
            *code = model->header.value("code", -1).toInt();
        };
    }
    // The error itself is dropped. No table row expects -3, so a transport failure shows up as a
    // mismatch in the code.
    HttpFailure failure() const {
        return [code = code](const ApiError&) { *code = kFailed; };
    }
};

// Gives the typed pointer for making the call next to a Pending that knows the service only as
// BaseService. The raw pointer owns nothing and is valid while some copy of the Pending lives.
template <class S> std::pair<Pending, S*> make() {
    auto service = std::make_shared<S>();
    Pending pending;
    pending.service = service;
    return {pending, service.get()};
}

QString now() {
    return Misc::currentDateTime();
}

// Set is compared with the complete headerSet(), TokenOnly with Authorization alone and None with
// an empty list.
enum class Headers { Set, TokenOnly, None };

// A row's integers and texts together must name the whole body, since the loop compares the body's
// size with the sum of the two lists. A call that gains a key needs that key added here.
struct WireCase {
    const char* name;
    // The table's lambdas capture the test's locals by reference, so a row may only be sent while
    // that test function is running.
    std::function<Pending()> send;
    const char* method;
    QString path;
    Headers headers;
    QStringList integers; // keys that must be numbers
    QStringList texts;    // keys that must be texts
    // The size check would already notice an extra key; this list makes the failure message name
    // it.
    QStringList absent;
    // A header code other than 0 is still a delivered reply: the login row uses a wrong password
    // and expects 1 through the success callback.
    int code; // expected header code
};

// Each test gets a fixture of its own, and with it a fresh devserver process and demo account
// file. Only the static state, that is the defaults, the endpoint registry and the choice reader,
// has to be reset by hand.
class ServiceWireTest : public testing::Test {
protected:
    // Runs once, before the first SetUp starts to remove keys from the standard defaults.
    static void SetUpTestSuite() { TransportTestSupport::isolateDefaults(); }

    void SetUp() override {
        // A failed start is fatal in SetUp, so the test body is then not run at all.
        ASSERT_TRUE(devserver.start({"--demo-account", dir.path() + "/demo.json"}));
        useDevServer(devserver);
        // The cut-off call takes its client id from these two keys, and the cut-off test leaves
        // values in both, so they are cleared before every test.
        UserDefaults::standard().remove("isUserLoggedIn");
        UserDefaults::standard().remove("sUuid");
    }
    void TearDown() override {
        // Undoes the moved base URLs and endpoint paths, which are static and would otherwise
        // reach the next test.
        TestSupport::resetEndpointsWhenIdle();
        // The reader is static as well; left in place, the last choice of the channel test would
        // decide which keys another test's pre-shared-key body has.
        GeneratePSKInput::setChoiceTypeReader({});
    }

    // Runs the call and answers its logged request.
    QJsonObject run(const std::function<Pending()>& send, const QString& path, int* code = nullptr) {
        // The local copy keeps the service alive for the whole wait.
        const Pending pending = send();
        // A call counts as finished when its cell no longer holds -2, whether it succeeded or
        // failed. The check is an EXPECT because a function that returns a value cannot use
        // ASSERT; after a timeout the log is still read.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return *pending.code != kPending; })) << path.toStdString();
        if (code) {
            *code = *pending.code;
        }
        // An empty object stands for "no such request in the log"; callers that go on to read its
        // keys should test for that first.
        return lastRequest(devserver, path).value_or(QJsonObject());
    }

    // Declared before devserver and so destroyed after it: the directory with the account file
    // outlives the process that was given its path.
    QTemporaryDir dir;
    DevServerProcess devserver;
};

// Fills more than the call may send: the third protocol number, latitude and longitude are set
// here, and the wire test then expects all three to be missing from the body.
GeneratePSKInput pskInput() {
    GeneratePSKInput input;
    input.clientId = kDemoClientId;
    input.GUID = "GUID-1";
    input.countryId = 12;
    input.cityId = 34;
    input.channelId = 56;
    input.protocolNumber1 = 3;
    input.protocolNumber2 = 3;
    input.protocolNumber3 = 3;
    input.latitude = "52.1";
    input.longitude = "4.3";
    input.deviceType = "mac";
    input.email = "demo@example.com";
    // The signature and sPE are both derived from this one text. A second now() could fall in a
    // later second, and the signature would no longer belong to the date that is sent.
    input.dateTime = now();
    input.signature = Misc::requestSignature(*input.dateTime);
    input.sPE = Misc::peSignature(*input.dateTime);
    // The list of features travels as JSON inside a text, which is why sExtras is among the texts
    // of the row.
    input.sExtras = R"({"aAdvanceFeatures":[{"id":"1","slug":"ad-block"}]})";
    input.locale = "en";
    return input;
}

TEST_F(ServiceWireTest, EveryCallSendsItsMethodPathHeadersAndKeys) {
    // One date and its signature serve all rows that fill an input here. The pre-shared-key row
    // signs a date of its own in pskInput(), and the cut-off call is given no input at all.
    const QString dateTime = now();
    const QString signature = Misc::requestSignature(dateTime);
    // One fully filled input goes to login, register and unregister, so the rows show which fields
    // each call picks: sEmail, sPassword and sPE travel with login only, and sToken with
    // unregister only.
    AuthInput auth;
    auth.email = "demo@example.com";
    auth.password = "wrong password";
    auth.deviceId = Uuid::makeString();
    auth.deviceToken = Uuid::makeString();
    auth.deviceType = "mac";
    auth.dateTime = dateTime;
    auth.signature = signature;
    auth.locale = "en";
    auth.sPE = Misc::peSignature(dateTime);
    auth.token = Misc::clientToken(kDemoClientId);

    // The keys common to every row with a body. No input above or below sets an app type or
    // version, so those two are added on the way to the wire.
    const QStringList signedTexts{"sDateTime", "sSignature", "sLocale", "sAppType", "sVersion"};
    const WireCase cases[] = {
        {"login",
         [&] {
             // Returning a structured binding copies it. That does no harm here, because the copy
             // shares the service and the code cell with the callbacks already handed out.
             auto [pending, service] = make<AuthService>();
             service->login(auth, pending.success<AuthResponse>(), pending.failure());
             return pending;
         },
         "POST",
         "users/login",
         Headers::Set,
         {},
         signedTexts + QStringList{"sEmail", "sPassword", "sDeviceId", "sDeviceToken", "sDeviceType", "sPE"},
         {"iClientId", "sToken"},
         1},
        {"register device",
         [&] {
             auto [pending, service] = make<AuthService>();
             // The client id comes from the separate argument, as the input does not carry one; it
             // has to arrive as the number iClientId.
             service->registerDevice(auth, kDemoClientId, AccountSession::current(),
                                     pending.success<AuthResponse>(), pending.failure());
             return pending;
         },
         "POST",
         "devices/register",
         Headers::Set,
         {"iClientId"},
         signedTexts + QStringList{"sDeviceId", "sDeviceToken", "sDeviceType"},
         {"sEmail", "sPassword", "sToken", "sPE"},
         0},
        {"unregister device",
         [&] {
             auto [pending, service] = make<AuthService>();
             service->unregisterDevice(auth, kDemoClientId, pending.success<AuthResponse>(),
                                       pending.failure());
             return pending;
         },
         "POST",
         "devices/unregister",
         Headers::Set,
         {"iClientId"},
         signedTexts + QStringList{"sDeviceId", "sDeviceToken", "sDeviceType", "sToken"},
         {"sEmail", "sPassword", "sPE"},
         0},
        {"profile",
         [&] {
             GetProfileInput input;
             input.clientId = kDemoClientId;
             input.token = Misc::clientToken(kDemoClientId);
             input.dateTime = dateTime;
             input.signature = signature;
             input.sPE = Misc::peSignature(dateTime);
             input.locale = "en";
             auto [pending, service] = make<AuthService>();
             service->getProfile(input, kDemoClientId, AccountSession::current(),
                                 pending.success<AuthResponse>(), pending.failure());
             return pending;
         },
         "GET",
         "users/4242/profile",
         Headers::Set,
         {"iClientId"},
         signedTexts + QStringList{"sToken", "sPE"},
         {"sDeviceId", "sEmail"},
         0},
        {"forgotten password",
         [&] {
             ResetPasswordInput input;
             input.email = "demo@example.com";
             input.deviceType = "mac";
             input.dateTime = dateTime;
             input.signature = signature;
             input.locale = "en";
             auto [pending, service] = make<AuthService>();
             service->forgotPassword(input, pending.success<AuthResponse>(), pending.failure());
             return pending;
         },
         "POST",
         "password/email",
         Headers::Set,
         {},
         signedTexts + QStringList{"sEmail", "sDeviceType"},
         {"iClientId", "sToken", "sPassword"},
         0},
        {"pre-shared key",
         [&] {
             // No choice reader is set in this test, and the body then has country, city and
             // channel ids together. Leaving the first two out for a channel choice is covered by
             // a test of its own.
             auto [pending, service] = make<GeneratePSKService>();
             service->generatePSK(pskInput(), AccountSession::current(),
                                  pending.success<GeneratePSKResponse>(), pending.failure());
             return pending;
         },
         "POST",
         "applications/generate-psk",
         Headers::Set,
         {"iClientId", "iCountryId", "iCityId", "iProxyChannelId", "iProtocolNumber1", "iProtocolNumber2"},
         signedTexts + QStringList{"sGUID", "sDeviceType", "sEmail", "sPE", "sExtras"},
         {"iProtocolNumber3", "iPurposeId", "sLatitude", "sLongitude"},
         0},
        {"connection report",
         [&] {
             ConnectionDetailInput input;
             input.clientId = kDemoClientId;
             input.eventName = "afterConnection";
             input.payload = R"({"App_Protocol":"IKEv2"})";
             input.deviceType = "mac";
             // Set on purpose although the call must not send it: the row lists both sTimeStamp
             // and timeStamp as absent.
             input.timeStamp = "1700000000";
             input.dateTime = dateTime;
             input.signature = signature;
             input.locale = "en";
             auto [pending, service] = make<ConnectionDetailService>();
             service->sendConnectionDetail(input, AccountSession::current(),
                                           pending.success<ConnectionDetailResponse>(), pending.failure());
             return pending;
         },
         "POST",
         "network-monitoring",
         Headers::Set,
         {"iClientId"},
         signedTexts + QStringList{"sEventName", "sPayload", "sDeviceType"},
         {"sTimeStamp", "timeStamp"},
         0},
        {"cut-off times",
         [&] {
             // SetUp has removed the stored login, so iClientId is an empty text here. It still
             // counts as a text and towards the size of the body.
             auto [pending, service] = make<ForceUpdateService>();
             service->getCutOffTime(AccountSession::current(), pending.success<CutOffResponseResponse>(),
                                    pending.failure());
             return pending;
         },
         "GET",
         "getCutOffTime",
         Headers::Set,
         {},
         signedTexts + QStringList{"sDeviceType", "iClientId"},
         {},
         0},
        {"refer a friend",
         [&] {
             ReferFriendInput input;
             input.clientId = kDemoClientId;
             input.deviceType = "mac";
             input.dateTime = dateTime;
             input.signature = signature;
             input.locale = "en";
             auto [pending, service] = make<ReferFriendService>();
             service->getReferFriendContent(input, AccountSession::current(),
                                            pending.success<ReferFriendResponse>(), pending.failure());
             return pending;
         },
         "GET",
         "referal-content",
         Headers::Set,
         {"iClientId"},
         signedTexts + QStringList{"sDeviceType"},
         {"sToken"},
         0},
        {"feedback",
         [&] {
             // No rating is filled in, and the row expects iRating to be missing altogether, not
             // sent as null or 0.
             AppFeedbackInput input;
             input.clientId = kDemoClientId;
             input.message = "Works well";
             input.token = Misc::clientToken(kDemoClientId);
             input.deviceType = "mac";
             input.dateTime = dateTime;
             input.signature = signature;
             input.locale = "en";
             auto [pending, service] = make<AppFeedbackService>();
             service->sendFeedback(input, AccountSession::current(), pending.success<AppFeedbackResponse>(),
                                   pending.failure());
             return pending;
         },
         "POST",
         "applications/feedback",
         Headers::Set,
         {"iClientId"},
         signedTexts + QStringList{"sMessage", "sToken", "sDeviceType"},
         {"iRating"},
         0},
        {"support ticket",
         [&] {
             Help_SupportTicketInput input;
             input.clientId = kDemoClientId;
             input.body = "The app does not connect.";
             input.token = Misc::clientToken(kDemoClientId);
             input.deviceType = "mac";
             input.dateTime = dateTime;
             input.signature = signature;
             input.locale = "en";
             auto [pending, service] = make<Help_SupportTicketService>();
             service->createTicket(input, AccountSession::current(),
                                   pending.success<Help_SupportTicketResponse>(), pending.failure());
             return pending;
         },
         "POST",
         "tickets/ticket",
         Headers::Set,
         {"iClientId"},
         signedTexts + QStringList{"sBody", "sToken", "sDeviceType"},
         {"sEmail"},
         0},
        {"channel request",
         [&] {
             RequestChannelInput input;
             input.clientId = kDemoClientId;
             input.deviceType = "mac";
             input.deviceId = Uuid::makeString();
             input.channelName = "Example TV";
             // Unlike a field that is not set, an empty text is sent: sLocation is among the row's
             // required texts.
             input.location = "";
             input.token = Misc::clientToken(kDemoClientId);
             input.signature = signature;
             input.dateTime = dateTime;
             input.locale = "en";
             // The one row without any header of the set; the token travels in the body as sToken
             // instead.
             auto [pending, service] = make<RequestChannelService>();
             service->requestChannel(input, AccountSession::current(),
                                     pending.success<RequestChannelResponse>(), pending.failure());
             return pending;
         },
         "POST",
         "requestChannel",
         Headers::None,
         {"iClientId"},
         signedTexts + QStringList{"sDeviceType", "sDeviceId", "sChannelName", "sLocation", "sToken"},
         {},
         0},
    };

    for (const WireCase& c : cases) {
        int code = kPending;
        // Rows run one after another, each waiting for its reply, so the log entry read here
        // belongs to the row just sent.
        const QJsonObject entry = run(c.send, c.path, &code);
        // Without an entry every check below would fail for the same reason, so the test stops and
        // names the row.
        ASSERT_FALSE(entry.isEmpty()) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(entry.value("method").toString(), c.method) << c.name;
        const QStringList expectedHeaders = c.headers == Headers::Set         ? headerSet()
                                            : c.headers == Headers::TokenOnly ? QStringList{"Authorization"}
                                                                              : QStringList{};
        // Whole lists are compared, so a surplus header fails the row just as a missing one does.
        EXPECT_EQ(headerSetNames(entry), expectedHeaders) << c.name;
        // This is devserver's own verdict on the signature. An entry without the key gives an
        // undefined value, which does not equal true either.
        EXPECT_EQ(entry.value("signatureValid"), true) << c.name;
        // The log holds the deciphered keys under body for GET and POST alike, so one set of
        // checks serves both.
        const QJsonObject body = entry.value("body").toObject();
        for (const QString& key : c.integers) {
            // JSON numbers are doubles in Qt, whole ones included. An id sent as the text "4242"
            // fails here.
            EXPECT_TRUE(body.value(key).isDouble()) << c.name << " " << key.toStdString();
        }
        for (const QString& key : c.texts) {
            EXPECT_TRUE(body.value(key).isString()) << c.name << " " << key.toStdString();
        }
        for (const QString& key : c.absent) {
            EXPECT_FALSE(body.contains(key)) << c.name << " " << key.toStdString();
        }
        // With all expected keys present, equal sizes leave no room for an unlisted one.
        EXPECT_EQ(body.size(), c.integers.size() + c.texts.size()) << c.name;
        EXPECT_EQ(body.value("sAppType"), "Premium") << c.name;
    }
}

TEST_F(ServiceWireTest, LocationCallCarriesTheTokenAloneAndReadsTheFixedAddress) {
    std::shared_ptr<IPLocationBeforeConnectionResponse> model;
    const QJsonObject entry = run(
        [&] {
            auto [pending, service] = make<IPLocationService>();
            // The test needs the model, but run() waits on the code cell, so the callback below
            // has to call this recorder too; otherwise the wait would only end by its time limit.
            auto record = pending.success<IPLocationBeforeConnectionResponse>();
            service->getIPLocation(
                [&model, record](const std::shared_ptr<IPLocationBeforeConnectionResponse>& reply) {
                    model = reply;
                    record(reply);
                },
                pending.failure());
            return pending;
        },
        "ip2location");
    EXPECT_EQ(entry.value("method"), "GET");
    EXPECT_EQ(headerSetNames(entry), QStringList{"Authorization"});
    EXPECT_EQ(entry.value("url").toString(), devserver.baseURL() + "ip2location"); // no parameters
    // Null is not the same as missing: the entry must have a body key that holds null, as an
    // undefined value would not compare equal.
    EXPECT_EQ(entry.value("body"), QJsonValue::Null);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->ipLocationDict.ip, "203.0.113.7");
    EXPECT_EQ(model->ipLocationDict.iso, "NL");
    EXPECT_EQ(model->ipLocationDict.status, true);
    EXPECT_EQ(model->ipLocationDict.longitude, "4.8897");
}

TEST_F(ServiceWireTest, PreSharedKeyBodyFollowsTheChoiceAtTheTimeOfTheCall) {
    // locationKeys tells whether country and city ids may be sent. "Channel" leaves both out,
    // "Country" and "City" keep both, and the channel id 56 is sent in all three cases.
    const struct {
        const char* type;
        bool locationKeys;
    } cases[] = {{"Channel", false}, {"Country", true}, {"City", true}};
    for (const auto& c : cases) {
        // Must come before run(), whose lambda builds the input and makes the call. The input has
        // the same ids in each pass, so only the reader's answer can change the body.
        GeneratePSKInput::setChoiceTypeReader(
            [type = QString(c.type)] { return std::optional<QString>(type); });
        const QJsonObject body =
            run(
                [&] {
                    auto [pending, service] = make<GeneratePSKService>();
                    service->generatePSK(pskInput(), AccountSession::current(),
                                         pending.success<GeneratePSKResponse>(), pending.failure());
                    return pending;
                },
                "applications/generate-psk")
                .value("body")
                .toObject();
        EXPECT_EQ(body.value("iProxyChannelId"), 56) << c.type;
        EXPECT_EQ(body.contains("iCountryId"), c.locationKeys) << c.type;
        EXPECT_EQ(body.contains("iCityId"), c.locationKeys) << c.type;
        EXPECT_FALSE(body.contains("iProtocolNumber3")) << c.type;
    }
}

TEST_F(ServiceWireTest, PreSharedKeyRepliesCarryCredentialsOrTheScriptedRefusal) {
    // The same service object makes every call of this test, one at a time, as generate() waits
    // before it returns.
    GeneratePSKService service;
    auto generate = [&service] {
        auto call = std::make_shared<Call<GeneratePSKResponse>>();
        // pskInput() runs anew for each call, so each request has a fresh date and a matching
        // signature.
        service.generatePSK(pskInput(), AccountSession::current(), call->success(), call->failure());
        EXPECT_TRUE(call->wait());
        return call;
    };
    const auto granted = generate();
    ASSERT_EQ(granted->code(), 0);
    // The body is optional and is dereferenced on the next line, so a reply without one must end
    // the test here.
    ASSERT_TRUE(granted->model->body);
    const QVariantMap credentials = *granted->model->body;
    EXPECT_EQ(credentials.value("vpnUsername"), QVariant("tarvo-demo"));
    EXPECT_FALSE(credentials.value("psk").toString().isEmpty());
    // The VPN password comes in the stored-password cipher of the build's UNI_SPE.
    const auto password = PasswordCipher::decrypt(credentials.value("vpnPassword").toString());
    EXPECT_EQ(password.outcome, PasswordCipher::Deciphered::Outcome::Deciphered);
    EXPECT_FALSE(password.password.isEmpty());

    // A scripted code stays in force until the next control call, so each pass overwrites the one
    // before.
    for (const int refusal : {324, 325, 326, 327}) {
        ASSERT_TRUE(devserver.control({{"account", QJsonObject{{"pskCode", refusal}}}}));
        const auto refused = generate();
        EXPECT_EQ(refused->successes, 1) << refusal; // a refusal is still a reply
        EXPECT_EQ(refused->code(), refusal);
        EXPECT_FALSE(refused->model->header.value("message").toString().isEmpty()) << refusal;
        // A refusal may come without a body; the empty map then stands in, and the check covers
        // both forms.
        EXPECT_FALSE(refused->model->body.value_or(QVariantMap()).contains("vpnPassword")) << refusal;
    }
    // Code 0 ends the scripted refusals, and the same service gets a granted reply again.
    ASSERT_TRUE(devserver.control({{"account", QJsonObject{{"pskCode", 0}}}}));
    EXPECT_EQ(generate()->code(), 0);
    // A code given as text and an unknown key are both turned down, so a mistyped script fails its
    // own assertion and does not pass unnoticed.
    EXPECT_FALSE(devserver.control({{"account", QJsonObject{{"pskCode", "325"}}}}));
    EXPECT_FALSE(devserver.control({{"account", QJsonObject{{"psk", 325}}}}));

    // The same refusal from the command line.
    DevServerProcess scripted;
    ASSERT_TRUE(scripted.start({"--demo-account", dir.path() + "/scripted.json", "--psk-code", "326"}));
    // Only the base moves. The first server is back at code 0, so a 326 from the same service
    // object shows that the base is looked up for each call.
    EndpointRegistry::setCurrentBaseURL(scripted.baseURL());
    EXPECT_EQ(generate()->code(), 326);
}

TEST_F(ServiceWireTest, CutOffCallSendsTheClientIdAsTextOnTheCurrentBaseWhateverTheRegistryHolds) {
    auto& defaults = UserDefaults::standard();
    // Returns the raw JSON value, not a string: a missing key or a number would differ from "", so
    // each comparison below also proves that the key is there as text.
    auto clientIdSent = [this] {
        return run(
                   [] {
                       auto [pending, service] = make<ForceUpdateService>();
                       service->getCutOffTime(AccountSession::current(),
                                              pending.success<CutOffResponseResponse>(), pending.failure());
                       return pending;
                   },
                   "getCutOffTime")
            .value("body")
            .toObject()
            .value("iClientId");
    };
    EXPECT_EQ(clientIdSent(), ""); // signed out: the key is there, as an empty text

    // An id alone is not enough; the steps below change one default at a time until both
    // conditions hold.
    defaults.set("sUuid", "8C1F-UUID");
    EXPECT_EQ(clientIdSent(), "");
    defaults.set("isUserLoggedIn", "YES"); // not a Boolean
    EXPECT_EQ(clientIdSent(), "");
    defaults.set("isUserLoggedIn", false);
    EXPECT_EQ(clientIdSent(), "");
    defaults.set("isUserLoggedIn", true);
    EXPECT_EQ(clientIdSent(), "8C1F-UUID");
    // The login flag is still true, so the empty text is now due to the type of the id alone.
    defaults.set("sUuid", qint64(77)); // not text
    EXPECT_EQ(clientIdSent(), "");

    // Moving every endpoint of the registry leaves the fixed path; the base is the current one.
    for (const auto endpoint : EndpointRegistry::allEndpoints) {
        EndpointRegistry::setEndpoint(endpoint, "moved/elsewhere");
    }
    // Moves the current base to the secondary port, which the log entry's port then confirms.
    ASSERT_TRUE(EndpointRegistry::setCurrentBaseURL(devserver.baseURL(false)));
    // Only two of the cut-off values are scripted. The third, post_cutoff_datetime, keeps
    // devserver's own value, which the test recognises by its start, 2099-.
    ASSERT_TRUE(devserver.control(
        {{"account", QJsonObject{{"cutOff", QJsonObject{
                                                {"pre_cutoff_datetime", "2020-01-02 03:04:05"},
                                                {"connection_count", 3},
                                            }}}}}));
    Call<CutOffResponseResponse> call;
    ForceUpdateService service;
    service.getCutOffTime(AccountSession::current(), call.success(), call.failure());
    ASSERT_TRUE(call.wait());
    ASSERT_EQ(call.code(), 0);
    const auto entry = lastRequest(devserver, "getCutOffTime");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->value("port"), "secondary");
    EXPECT_EQ(call.model->body->value("pre_cutoff_datetime"), QVariant("2020-01-02 03:04:05"));
    EXPECT_EQ(call.model->body->value("connection_count").toInt(), 3);
    EXPECT_TRUE(call.model->body->value("post_cutoff_datetime").toString().startsWith("2099-"));
    EXPECT_FALSE(devserver.control({{"account", QJsonObject{{"cutOff", QJsonObject{{"tomorrow", "x"}}}}}}));
}

} // namespace
