// What the transport puts on the wire, byte for byte, and how it reads what comes back, against a
// bare HTTP peer. The test bundle's payload key lets the test decipher the bodies itself.
#include "EndpointDefaults.h"
#include "RawHttpServer.h"
#include "TransportTestSupport.h"
#include "api/AccessTokenState.h"
#include "api/BaseResponse.h"
#include "api/CryptoHelper.h"
#include "api/EndpointRegistry.h"
#include "api/HttpRequestManager.h"
#include "api/UrlEncoding.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSize>
#include <gtest/gtest.h>

using TransportTestSupport::CallRecorder;

namespace {

// Each test drives an HttpRequestManager against a bare HTTP peer and then inspects the requests
// the peer recorded. A CallRecorder supplies the success and failure callbacks, and its wait() has
// to come back before the peer's requests or the recorder's counts are read. The endpoint registry
// and the shared access token outlive a single test, so SetUp and TearDown put them back, while
// the peer and the manager are new for each test.
class HttpWireTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TransportTestSupport::isolateDefaults(); }

    void SetUp() override {
        // The defaults come back first, so a base URL left by an earlier test cannot mix with the
        // one set next.
        EndpointRegistry::resetToDefaults();
        // Requests go to the bare peer, which is neither the primary nor the secondary base, so a
        // failed first try is sent once more to the same peer.
        ASSERT_TRUE(EndpointRegistry::setCurrentBaseURL(server.baseURL()));
        // The member's initialiser has already taken a copy, so TearDown has a usable token to put
        // back even when the assertion above leaves SetUp early.
        token = AccessTokenState::shared();
    }
    // Tests write the token type and text straight into the shared state. Without this restore, a
    // later test that expects the state before any token would send this test's token instead.
    void TearDown() override {
        AccessTokenState::shared() = token;
        TestSupport::resetEndpointsWhenIdle();
    }

    // The request's JSON parameters, deciphered from a Base64 text.
    static QVariantMap decipher(const QByteArray& base64) {
        // Base64 is plain ASCII, so reading the bytes as Latin-1 loses nothing.
        const auto text = CryptoHelper::decrypt(QString::fromLatin1(base64));
        // An EXPECT, since a fatal assertion cannot be used in a function that returns a value. A
        // failed decipher goes on as an empty text, which parses to an empty map, so the caller's
        // comparisons fail without a crash.
        EXPECT_TRUE(text.has_value()) << base64.constData();
        return QJsonDocument::fromJson(text.value_or(QString()).toUtf8()).object().toVariantMap();
    }

    static QByteArray queryValue(const QByteArray& target, const QByteArray& name) {
        // Finds the item only when it comes first in the query, as the search text starts with
        // "?". For "/api/x?body=ab%3D&c=1" and "body", start is 6, the value begins at 6 + 4 + 2 =
        // 12, and the cut at "&" leaves "ab%3D", still percent-encoded. A missing item and an
        // empty value both give an empty array.
        const qsizetype start = target.indexOf("?" + name + "=");
        return start < 0 ? QByteArray() : target.mid(start + name.size() + 2).split('&').value(0);
    }

    // Declared before the manager, so it is destroyed only after the fixture has let go of its
    // manager.
    RawHttpServer server;
    AccessTokenState token = AccessTokenState::shared();
    // A new manager for each test, so flags and time-outs set by one test do not reach the next.
    // Within a test they stay as set unless a call uses them up.
    std::shared_ptr<HttpRequestManager> http = HttpRequestManager::create();
};

// Anchored at both ends and upper case only: a UUID in lower case or in braces does not match.
const QRegularExpression
    kUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

// Sends the same POST twice through one manager, first without a token and then with one, so that
// what changes from request to request can be told from what stays. Each call is waited for before
// the next, which fixes which request is at index 0 and which at index 1.
TEST_F(HttpWireTest, PathPostCarriesHeaderSetAndRawBase64BodyWithoutContentType) {
    http->hasCustomHeader = true;
    CallRecorder first;
    CallRecorder second;
    const QVariantMap parameters{{"sEmail", "zoë@example.com"}, {"iClientId", 42}, {"sAppType", "Other"}};
    http->post("users/login", parameters, first.success(), first.failure());
    ASSERT_TRUE(first.wait());
    // Set between the two calls to show that the header is built from the token state at the time
    // of each call. It is type, space, token: both empty give the single space, "Bearer" and
    // "tok-123" give "Bearer tok-123".
    AccessTokenState::shared().qrt_tokenType = "Bearer";
    AccessTokenState::shared().qrt_accessToken = "tok-123";
    http->post("users/login", parameters, second.success(), second.failure());
    ASSERT_TRUE(second.wait());
    // Fatal, because both requests are indexed below.
    ASSERT_EQ(server.requests().size(), 2);

    const RawRequest& request = server.requests()[0];
    EXPECT_EQ(request.requestLine, "POST /api/users/login HTTP/1.1");
    EXPECT_FALSE(request.hasHeader("Content-Type"));
    // The header set, each once, in this order.
    QList<QByteArray> ours;
    // The loop keeps the order and any repeats of names(), so a header out of place or sent twice
    // makes the lists differ.
    for (const QByteArray& name : request.names()) {
        if (QList<QByteArray>{"Tarvo-UserAgent", "Tarvo-AppID", "Authorization", "package", "Accept"}
                .contains(name)) {
            ours.append(name);
        }
    }
    EXPECT_EQ(ours,
              (QList<QByteArray>{"Tarvo-UserAgent", "Tarvo-AppID", "Authorization", "package", "Accept"}));
    EXPECT_EQ(request.values("Tarvo-UserAgent"), QList<QByteArray>{"tarvo-user-agent-mac-7.0.1"});
    EXPECT_EQ(request.values("Authorization"), QList<QByteArray>{" "}); // before any token: one space
    EXPECT_EQ(request.values("package"), QList<QByteArray>{"com.mac.tarvo"});
    EXPECT_EQ(request.values("Accept"), QList<QByteArray>{"application/vnd.acme.v1+json"});
    EXPECT_TRUE(kUuid.match(QString::fromLatin1(request.values("Tarvo-AppID").value(0))).hasMatch());
    // Nothing else but the HTTP client's own connection headers and its user agent.
    QList<QByteArray> names = request.names();
    // The client's own headers have no promised place among the others, so this comparison is on
    // sorted names. Sorting is by byte, which puts the lower-case "package" after all the
    // capitals.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{"Accept", "Accept-Encoding", "Accept-Language", "Authorization",
                                        "Connection", "Content-Length", "Host", "Tarvo-AppID",
                                        "Tarvo-UserAgent", "User-Agent", "package"}));
    // The version here is the one that also goes out as "sVersion"; "Tarvo-UserAgent" carries a
    // different one, so the two headers cannot stand in for each other.
    EXPECT_EQ(request.values("User-Agent"), QList<QByteArray>{"Tarvo/6.3.0"});

    // The body is the Base64 text itself: strict Base64, deciphering to the parameters plus the
    // transport's "sAppType" (replacing the caller's) and "sVersion".
    EXPECT_TRUE(CryptoHelper::decodeBase64(QString::fromLatin1(request.body)).has_value());
    EXPECT_EQ(request.values("Content-Length"), QList<QByteArray>{QByteArray::number(request.body.size())});
    const QVariantMap sent = decipher(request.body);
    EXPECT_EQ(sent.value("sEmail"), QVariant("zoë@example.com"));
    // Compared as a number, so the check does not hang on which numeric type the JSON reader
    // picks.
    EXPECT_EQ(sent.value("iClientId").toLongLong(), 42);
    EXPECT_EQ(sent.value("sAppType"), QVariant("Premium"));
    EXPECT_EQ(sent.value("sVersion"), QVariant("6.3.0"));
    // The caller's three keys, with "sAppType" overwritten in place, plus "sVersion" make four.
    // Any further key the transport added would show here.
    EXPECT_EQ(sent.size(), 4);

    const RawRequest& later = server.requests()[1];
    EXPECT_EQ(later.values("Authorization"), QList<QByteArray>{"Bearer tok-123"});
    // The identifier is new for each request, even with the same manager, path and parameters.
    EXPECT_NE(later.values("Tarvo-AppID"), request.values("Tarvo-AppID"));
    EXPECT_EQ(first.successes, 1);
    EXPECT_EQ(second.successes, 1);
}

// Covers three flag settings on path calls. Without hasCustomHeader none of the five headers goes
// out; the token endpoint gets the set without "Authorization"; with onlyTokenRequired
// "Authorization" is the only one left.
TEST_F(HttpWireTest, HeaderSetDependsOnTheFlags) {
    const QByteArray ours[] = {"Tarvo-UserAgent", "Tarvo-AppID", "Authorization", "package", "Accept"};
    const struct {
        const char* name;
        bool hasCustomHeader;
        bool onlyTokenRequired;
        QString path;
        QList<QByteArray> expected;
    } cases[] = {
        {"no header flag", false, false, "applications/data", {}},
        {"token request",
         true,
         false,
         EndpointRegistry::accessTokenEndpoint(),
         {"Tarvo-UserAgent", "Tarvo-AppID", "package", "Accept"}},
        {"token only", true, true, "ip2location", {"Authorization"}},
    };
    for (const auto& c : cases) {
        // Drops the previous case's request, so that the count of 1 and index 0 refer to this
        // case.
        server.clear();
        // Both flags are written on every pass, since the manager is shared by the cases and would
        // otherwise carry over the previous setting.
        http->hasCustomHeader = c.hasCustomHeader;
        http->onlyTokenRequired = c.onlyTokenRequired;
        CallRecorder call;
        http->post(c.path, QVariantMap{{"sLocale", "en"}}, call.success(), call.failure());
        ASSERT_TRUE(call.wait()) << c.name;
        ASSERT_EQ(server.requests().size(), 1) << c.name;
        QList<QByteArray> present;
        // Walks the fixed list and not the request, so the result follows the list's order. This
        // checks presence only, not the order on the wire.
        for (const QByteArray& name : ours) {
            if (server.requests()[0].hasHeader(name)) {
                present.append(name);
            }
        }
        EXPECT_EQ(present, c.expected) << c.name;
        EXPECT_FALSE(server.requests()[0].hasHeader("Content-Type")) << c.name;
    }
}

TEST_F(HttpWireTest, GetSendsTheEncipheredParametersAsOneQueryItem) {
    // The cipher is deterministic: find parameters whose Base64 text holds "+", "/" and "=".
    QVariantMap parameters;
    QString base64;
    // Changing n changes the plain text and with it the cipher text. The search stops at the first
    // fit, and the assertion after the loop catches the case where 500 tries find none.
    for (int i = 0; i < 500; ++i) {
        parameters = {{"sDeviceType", "mac"}, {"n", i}};
        QVariantMap full = parameters;
        // The transport adds these two itself, so they go into the test's copy only and not into
        // the parameters passed to get(). Their values and the compact JSON form have to match the
        // transport's exactly, or the Base64 computed here differs from the one sent.
        full.insert("sAppType", "Premium");
        full.insert("sVersion", "6.3.0");
        base64 = CryptoHelper::encrypt(
                     QJsonDocument(QJsonObject::fromVariantMap(full)).toJson(QJsonDocument::Compact))
                     .value_or(QString());
        if (base64.contains('+') && base64.contains('/') && base64.endsWith('=')) {
            break;
        }
    }
    ASSERT_TRUE(base64.contains('+') && base64.contains('/') && base64.endsWith('='));

    CallRecorder call;
    http->get("applications/data", parameters, call.success(), call.failure());
    ASSERT_TRUE(call.wait());
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray target = server.requests()[0].target();
    EXPECT_TRUE(target.startsWith("/api/applications/data?body=")) << target.constData();
    const QByteArray value = queryValue(target, "body");
    EXPECT_EQ(value, UrlEncoding::encodeComponent(base64));
    // "+" and "=" are escaped while "/" stays as it is: "a+b/c=" would go out as "a%2Bb/c%3D". A
    // bare "+" matters most, as many servers read it in a query as a space.
    EXPECT_TRUE(value.contains("%2B") && value.contains("%3D") && value.contains('/')) << value.constData();
    EXPECT_FALSE(value.contains('+') || value.contains('=') || value.contains("%2F"));
    EXPECT_EQ(QByteArray::fromPercentEncoding(value), base64.toLatin1());
    EXPECT_TRUE(server.requests()[0].body.isEmpty());
}

TEST_F(HttpWireTest, TokenOnlyGetIgnoresItsParameters) {
    http->hasCustomHeader = true;
    http->onlyTokenRequired = true;
    CallRecorder call;
    http->get("ip2location", QVariantMap{{"sLocale", "en"}}, call.success(), call.failure());
    ASSERT_TRUE(call.wait());
    ASSERT_EQ(server.requests().size(), 1);
    // The whole request line is compared, so even a lone "?" after the path would fail.
    EXPECT_EQ(server.requests()[0].requestLine, "GET /api/ip2location HTTP/1.1");
}

TEST_F(HttpWireTest, PathTextIsPercentEncoded) {
    // The slash between segments stays, while a "%" in the text is itself escaped, "x%y" becoming
    // "x%25y". Letters outside ASCII are escaped byte by byte from UTF-8: "ä" is C3 A4 and goes
    // out as "%C3%A4".
    const struct {
        QString path;
        QByteArray target;
    } cases[] = {
        {"users/a b", "/api/users/a%20b"},
        {"x%y", "/api/x%25y"},
        {"a\"<>^`{|}[]\\", "/api/a%22%3C%3E%5E%60%7B%7C%7D%5B%5D%5C"},
        {"städte", "/api/st%C3%A4dte"},
    };
    for (const auto& c : cases) {
        server.clear();
        http->onlyTokenRequired = true; // no query, so the target is the path alone
        CallRecorder call;
        http->get(c.path, QVariantMap{}, call.success(), call.failure());
        ASSERT_TRUE(call.wait()) << qPrintable(c.path);
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests()[0].target(), c.target) << qPrintable(c.path);
    }
}

// Makes three whole-URL calls in turn. isCustomURL has to be set again before each one because the
// reply clears it, and each reply is waited for first, or a late one could clear the flag meant
// for the next call.
TEST_F(HttpWireTest, WholeURLCallsUseTheCallersURLAndHeaderSetOnce) {
    const QString url = server.origin() + "/premium/mac/6.3.0/config.json";
    // Stays set on the manager for all three calls. Only the first sends it, because
    // hasCustomHeader is used up there and is not set again.
    http->httpHeader = QMap<QString, QString>{{"Content-Type", "application/json"}};

    http->isCustomURL = true;
    http->hasCustomHeader = true;
    CallRecorder withHeader;
    bool flagSetWhileInFlight = false;
    http->get(url, QVariantMap{}, withHeader.success(), withHeader.failure());
    EXPECT_FALSE(http->hasCustomHeader); // used up by the whole-URL call
    // Read before wait(), as the reply handled during the wait clears the flag.
    flagSetWhileInFlight = http->isCustomURL;
    ASSERT_TRUE(withHeader.wait());
    EXPECT_TRUE(flagSetWhileInFlight);
    EXPECT_FALSE(http->isCustomURL); // cleared by the reply

    http->isCustomURL = true;
    CallRecorder plain;
    http->get(url, QVariantMap{{"b", "x y+z"}, {"a", 1}, {"c", true}}, plain.success(), plain.failure());
    ASSERT_TRUE(plain.wait());

    http->isCustomURL = true;
    CallRecorder form;
    http->post(url, QVariantMap{{"k", "v=w"}}, form.success(), form.failure());
    ASSERT_TRUE(form.wait());

    ASSERT_EQ(server.requests().size(), 3);
    const RawRequest& first = server.requests()[0];
    EXPECT_EQ(first.requestLine, "GET /premium/mac/6.3.0/config.json HTTP/1.1");
    EXPECT_EQ(first.values("Content-Type"), QList<QByteArray>{"application/json"});
    EXPECT_FALSE(first.hasHeader("Tarvo-AppID"));
    const RawRequest& second = server.requests()[1];
    // Plain parameters in key order, no common parameters, no headers of its own.
    EXPECT_EQ(second.requestLine, "GET /premium/mac/6.3.0/config.json?a=1&b=x%20y%2Bz&c=1 HTTP/1.1");
    EXPECT_FALSE(second.hasHeader("Content-Type"));
    EXPECT_FALSE(second.hasHeader("Tarvo-UserAgent"));
    const RawRequest& third = server.requests()[2];
    EXPECT_EQ(third.requestLine, "POST /premium/mac/6.3.0/config.json HTTP/1.1");
    // A whole-URL POST names its own form type; the "application/json" still held in httpHeader is
    // not used. The "=" inside the value is escaped, so it cannot be taken for the separator after
    // the key.
    EXPECT_EQ(third.values("Content-Type"),
              QList<QByteArray>{"application/x-www-form-urlencoded; charset=utf-8"});
    EXPECT_EQ(third.body, "k=v%3Dw");
    EXPECT_EQ(withHeader.successes + plain.successes + form.successes, 3);
}

// Runs each reply through one POST and checks the callback count, the thread, the error and the
// number of tries. A reply that is valid JSON but is refused for its status or shape is not sent
// again.
TEST_F(HttpWireTest, EveryBadReplyEndsInExactlyOneCallback) {
    struct Case {
        const char* name;
        QByteArray reply;
        // Needed for the cut-off replies: the client is still owed bytes there, and only the
        // closing of the connection tells it that none will come.
        bool close;
        // With a model the reply's "header" has to be an object if present; without one the JSON
        // is not mapped onto a response.
        std::shared_ptr<BaseResponse> model;
        const char* domain; // nullptr: success
        int code;
        int requests; // a failure of the network or a body that is not JSON is sent twice; -1: unchecked
    };
    const Case cases[] = {
        {"html body", "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n<html>", false, nullptr,
         "HttpRequestManager", ApiError::BadServerResponse, 2},
        {"empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, nullptr, "HttpRequestManager",
         ApiError::BadServerResponse, 2},
        {"two values", RawHttpServer::jsonReply("1,2"), false, nullptr, "HttpRequestManager",
         ApiError::BadServerResponse, 2},
        {"truncated body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"header\":", true, nullptr,
         "HttpRequestManager", ApiError::NetworkConnectionLost, 2},
        // The HTTP client itself resends a request whose reply breaks off before its headers.
        {"headers cut off", "HTTP/1.1 200 OK\r\nContent-Le", true, nullptr, "HttpRequestManager",
         ApiError::NetworkConnectionLost, -1},
        {"unknown status", RawHttpServer::jsonReply("{\"a\":1}", 999), false, nullptr, "Error Domain", 999,
         1},
        {"header not an object", RawHttpServer::jsonReply("{\"header\":[1],\"body\":{}}"), false,
         std::make_shared<BaseResponse>(), "HttpRequestManager", ApiError::CannotParseResponse, 1},
        {"fragment", RawHttpServer::jsonReply("\"text\""), false, std::make_shared<BaseResponse>(), nullptr,
         0, 1},
    };
    for (const Case& c : cases) {
        server.clear();
        // The same answer is given to every try, so a resend fails like the first. The entry is
        // captured by reference, which holds because the array lives as long as the loop.
        server.setResponder([&c](const RawRequest&) { return RawHttpServer::Answer{c.reply, c.close}; });
        CallRecorder call;
        http->post("applications/data", QVariantMap{}, call.success(), call.failure(), c.model);
        ASSERT_TRUE(call.wait()) << c.name;
        // Two tries still make one report: the first failure must not reach the caller.
        EXPECT_EQ(call.calls(), 1) << c.name;
        EXPECT_TRUE(call.onMainThread) << c.name;
        if (c.requests >= 0) {
            EXPECT_EQ(server.requests().size(), c.requests) << c.name;
        }
        // Only the "fragment" case has no domain and takes the success branch: a bare JSON text is
        // a valid reply, handed over as it is, with the model's header left empty.
        if (c.domain) {
            ASSERT_TRUE(call.error.has_value()) << c.name;
            EXPECT_EQ(call.error->domain(), QString::fromLatin1(c.domain)) << c.name;
            EXPECT_EQ(call.error->code(), c.code) << c.name;
        } else {
            ASSERT_TRUE(call.reply.has_value()) << c.name;
            EXPECT_EQ(call.reply->json, QVariant("text")) << c.name;
            EXPECT_TRUE(call.reply->model->header.isEmpty()) << c.name;
        }
    }
}

TEST_F(HttpWireTest, RequestsThatCannotBeFormedAreNotSentAndSayWhy) {
    struct Case {
        const char* name;
        bool wholeURL;
        QString path;
        // nullopt means no parameters at all, which a path call refuses; an empty map is a valid
        // set of parameters.
        std::optional<QVariantMap> parameters;
        const char* reason;
    };
    // Each entry breaks a single rule, and the reason is a word the error's description has to
    // contain, so that the four refusals can be told apart although they share one domain and
    // code.
    const Case cases[] = {
        {"relative whole URL", true, "not a url", QVariantMap{}, "URL"},
        {"plain http to another host", true, "http://192.0.2.1/config.json", QVariantMap{}, "address"},
        {"value without JSON form", false, "users/login", QVariantMap{{"size", QSize(1, 2)}}, "JSON"},
        {"path call without parameters", false, "users/login", std::nullopt, "parameter"},
    };
    for (const Case& c : cases) {
        http->isCustomURL = c.wholeURL;
        CallRecorder call;
        http->post(c.path, c.parameters, call.success(), call.failure());
        // The failure is delivered later, through the event loop, so a caller can finish its own
        // set-up after post() returns before any callback runs.
        EXPECT_EQ(call.calls(), 0) << c.name; // never from inside the call
        ASSERT_TRUE(call.wait()) << c.name;
        EXPECT_EQ(call.failures, 1) << c.name;
        ASSERT_TRUE(call.error.has_value());
        EXPECT_EQ(call.error->domain(), ApiError::transportDomain) << c.name;
        EXPECT_EQ(call.error->code(), ApiError::RequestNotFormed) << c.name;
        EXPECT_TRUE(call.error->localizedDescription().contains(QString::fromLatin1(c.reason))) << c.name;
        // A refused call clears the flag as a reply does; otherwise the next path call would be
        // taken for a whole URL.
        EXPECT_FALSE(http->isCustomURL) << c.name;
    }
    // The peer is not cleared between cases, so this one check covers all of them.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpWireTest, TimeOutsEndStalledAndEndlessTransfers) {
    // The defaults are read before the loop, since setTimeouts() replaces them.
    EXPECT_EQ(http->requestTimeoutMs(), 60'000);
    EXPECT_EQ(http->resourceTimeoutMs(), 120'000);
    const QByteArray slowReply = RawHttpServer::jsonReply("{\"header\":{\"code\":0},\"body\":{}}");
    // Each case makes one limit short and leaves the other at 10,000 ms, so only the limit under
    // test can end the transfer: 300 for the request in the first, 400 for the whole transfer in
    // the second.
    const struct {
        const char* name;
        int requestMs;
        int resourceMs;
        RawHttpServer::Answer answer;
    } cases[] = {
        {"no byte within the request time-out", 300, 10'000, {QByteArray(), false, 0}},
        {"bytes keep coming past the transfer time-out", 10'000, 400, {slowReply, false, 50}},
    };
    for (const auto& c : cases) {
        server.clear();
        server.setResponder([&c](const RawRequest&) { return c.answer; });
        http->setTimeouts(c.requestMs, c.resourceMs);
        CallRecorder call;
        http->post("applications/data", QVariantMap{}, call.success(), call.failure());
        ASSERT_TRUE(call.wait()) << c.name;
        ASSERT_EQ(call.failures, 1) << c.name;
        EXPECT_EQ(call.error->code(), ApiError::TimedOut) << c.name;
        // A time-out counts as a failed try, so the request goes out a second time before the one
        // failure is reported.
        EXPECT_EQ(server.requests().size(), 2) << c.name;
    }
}

// Issues the token request from a background thread while the test waits, then checks that it
// reached the peer once, in the usual enciphered form, and that the answer came back on the main
// thread.
TEST_F(HttpWireTest, CallsFromAnotherThreadAreSentAndAnsweredOnTheMainThread) {
    http->hasCustomHeader = true;
    CallRecorder call;
    // Atomic because the background thread writes it and the test's thread reads it.
    std::atomic<bool> issued{false};
    Dispatch::toBackground([&] {
        http->post(EndpointRegistry::accessTokenEndpoint(), QVariantMap{{"grant_type", "client_credentials"}},
                   call.success(), call.failure());
        issued = true;
    });
    ASSERT_TRUE(call.wait());
    EXPECT_TRUE(issued);
    EXPECT_EQ(call.successes, 1);
    EXPECT_TRUE(call.onMainThread);
    ASSERT_EQ(server.requests().size(), 1);
    // hasCustomHeader is set, yet the token endpoint gets no "Authorization", the same as when it
    // is called from the main thread.
    EXPECT_FALSE(server.requests()[0].hasHeader("Authorization"));
    EXPECT_EQ(decipher(server.requests()[0].body).value("grant_type"), QVariant("client_credentials"));
}

} // namespace
