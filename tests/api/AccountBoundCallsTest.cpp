// Every call made for the signed-in account against a peer that answers late: once a sign-out has
// ended the session a call was made in, the call neither goes out (nor out again after a failed first
// try) and no callback hears its reply, whatever the reply says. Calls of nobody (the catalogue, the
// help articles, the smart-connect list, the public address, the sign-in of no account yet) and calls of the
// next account are not held back.
#include "EndpointDefaults.h"
#include "RawHttpServer.h"
#include "TransportTestSupport.h"
#include "api/EndpointRegistry.h"
#include "api/HttpRequestManager.h"
#include "api/services/AppFeedbackService.h"
#include "api/services/AuthService.h"
#include "api/services/ConnectionDetailService.h"
#include "api/services/ForceUpdateService.h"
#include "api/services/GeneratePSKService.h"
#include "api/services/GetAllDataService.h"
#include "api/services/HelpService.h"
#include "api/services/Help_SupportTicketService.h"
#include "api/services/IPLocationService.h"
#include "api/services/ReferFriendService.h"
#include "api/services/RequestChannelService.h"
#include "api/services/SmartConnectService.h"
#include "platform/AccountSession.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// How often each callback of one call ran.
struct Heard {
    int successes = 0;
    int failures = 0;
    int calls() const { return successes + failures; }
};
using HeardPtr = std::shared_ptr<Heard>;

template <class Response> ServiceSuccess<Response> succeeded(const HeardPtr& heard) {
    return [heard](const std::shared_ptr<Response>&) { ++heard->successes; };
}
HttpFailure failed(const HeardPtr& heard) {
    return [heard](const ApiError&) { ++heard->failures; };
}

// Makes one call on a service object that lives for the test, marked with `session` where the call
// takes one.
using MakeCall = std::function<void(AccountSession::Ref session, const HeardPtr& heard)>;

template <class S> std::shared_ptr<S> keep(std::vector<std::shared_ptr<BaseService>>& services) {
    auto service = std::make_shared<S>();
    services.push_back(service);
    return service;
}

struct NamedCall {
    const char* name;
    MakeCall call;
};

std::vector<NamedCall> accountCalls(std::vector<std::shared_ptr<BaseService>>& services) {
    return {
        {"device registration",
         [&](AccountSession::Ref s, const HeardPtr& h) {
             keep<AuthService>(services)->registerDevice(AuthInput(), 4242, s, succeeded<AuthResponse>(h),
                                                         failed(h));
         }},
        {"profile",
         [&](AccountSession::Ref s, const HeardPtr& h) {
             keep<AuthService>(services)->getProfile(GetProfileInput(), 4242, s, succeeded<AuthResponse>(h),
                                                     failed(h));
         }},
        {"cut-off times",
         [&](AccountSession::Ref s, const HeardPtr& h) {
             keep<ForceUpdateService>(services)->getCutOffTime(s, succeeded<CutOffResponseResponse>(h),
                                                               failed(h));
         }},
        {"pre-shared key",
         [&](AccountSession::Ref s, const HeardPtr& h) {
             keep<GeneratePSKService>(services)->generatePSK(GeneratePSKInput(), s,
                                                             succeeded<GeneratePSKResponse>(h), failed(h));
         }},
        {"help ticket",
         [&](AccountSession::Ref s, const HeardPtr& h) {
             keep<Help_SupportTicketService>(services)->createTicket(
                 Help_SupportTicketInput(), s, succeeded<Help_SupportTicketResponse>(h), failed(h));
         }},
        {"feedback",
         [&](AccountSession::Ref s, const HeardPtr& h) {
             keep<AppFeedbackService>(services)->sendFeedback(AppFeedbackInput(), s,
                                                              succeeded<AppFeedbackResponse>(h), failed(h));
         }},
        {"refer a friend",
         [&](AccountSession::Ref s, const HeardPtr& h) {
             keep<ReferFriendService>(services)->getReferFriendContent(
                 ReferFriendInput(), s, succeeded<ReferFriendResponse>(h), failed(h));
         }},
        {"request a channel",
         [&](AccountSession::Ref s, const HeardPtr& h) {
             keep<RequestChannelService>(services)->requestChannel(
                 RequestChannelInput(), s, succeeded<RequestChannelResponse>(h), failed(h));
         }},
        {"connection report",
         [&](AccountSession::Ref s, const HeardPtr& h) {
             keep<ConnectionDetailService>(services)->sendConnectionDetail(
                 ConnectionDetailInput(), s, succeeded<ConnectionDetailResponse>(h), failed(h));
         }},
    };
}

std::vector<NamedCall> callsOfNobody(std::vector<std::shared_ptr<BaseService>>& services) {
    return {
        {"sign-in",
         [&](AccountSession::Ref, const HeardPtr& h) {
             keep<AuthService>(services)->login(AuthInput(), succeeded<AuthResponse>(h), failed(h));
         }},
        {"catalogue",
         [&](AccountSession::Ref, const HeardPtr& h) {
             keep<GetAllDataService>(services)->getAllData(GetAllDataInput(),
                                                           succeeded<GetAllDataResponse>(h), failed(h));
         }},
        {"smart-connect list",
         [&](AccountSession::Ref, const HeardPtr& h) {
             keep<SmartConnectService>(services)->getSmartConnectServers(
                 SmartConnectInput(), succeeded<SmartConnectResponse>(h), failed(h));
         }},
        {"help articles",
         [&](AccountSession::Ref, const HeardPtr& h) {
             keep<HelpService>(services)->getHelpContent(HelpInput(), succeeded<HelpResponse>(h), failed(h));
         }},
        {"public address",
         [&](AccountSession::Ref, const HeardPtr& h) {
             keep<IPLocationService>(services)->getIPLocation(
                 succeeded<IPLocationBeforeConnectionResponse>(h), failed(h));
         }},
    };
}

// What the late peer answers: a reply the caller would take, one it would hear as a failure, and one
// that is not JSON (the transport would try it once more).
struct LateReply {
    const char* name;
    QByteArray bytes;
};
const LateReply kLateReplies[] = {
    {"accepted", RawHttpServer::jsonReply(R"({"header":{"code":0,"message":"ok"},"body":{}})")},
    {"refused", RawHttpServer::jsonReply(R"({"header":{"code":500,"message":"no"}})", 500)},
    {"not JSON", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\nabc"},
};

class AccountBoundCallsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TransportTestSupport::isolateDefaults(); }

    void SetUp() override {
        EndpointRegistry::resetToDefaults();
        ASSERT_TRUE(EndpointRegistry::setCurrentBaseURL(server.baseURL()));
    }
    void TearDown() override { TestSupport::resetEndpointsWhenIdle(); }

    // Answers the first request late, with `bytes`; a second try at once.
    void answerLate(const QByteArray& bytes) {
        server.clear();
        server.setResponder([this, bytes](const RawRequest&) {
            return RawHttpServer::Answer{bytes, false, 0, server.requests().size() == 1};
        });
    }

    // Makes the call and holds its reply; signs out (when asked) while the reply is held; then lets
    // the reply go and waits until no callback of any call can run any more.
    HeardPtr callAcrossASignOut(const MakeCall& call, bool signOut) {
        const auto heard = std::make_shared<Heard>();
        call(AccountSession::current(), heard);
        EXPECT_TRUE(TestSupport::waitUntil([this] { return server.heldCount() == 1; }));
        if (signOut) {
            AccountSession::end();
        }
        server.releaseHeld();
        EXPECT_TRUE(TestSupport::waitUntil([] { return HttpRequestManager::callsInFlight() == 0; }));
        return heard;
    }

    RawHttpServer server;
    std::vector<std::shared_ptr<BaseService>> services;
};

TEST_F(AccountBoundCallsTest, RepliesOfASignedOutAccountReachNobodyAndAreNotTriedAgain) {
    // A reply read would switch the base address on a failure and report it as an error event: one
    // of a signed-out account does neither.
    QStringList errorEvents;
    HttpRequestManager::setErrorSink(
        [&errorEvents](const QString& event, const QVariantMap&, bool) { errorEvents.append(event); });
    const auto restoreSink = qScopeGuard([] { HttpRequestManager::setErrorSink({}); });
    for (const LateReply& reply : kLateReplies) {
        for (const NamedCall& c : accountCalls(services)) {
            SCOPED_TRACE(std::string(c.name) + ", " + reply.name);
            answerLate(reply.bytes);
            const HeardPtr heard = callAcrossASignOut(c.call, true);
            EXPECT_EQ(heard->calls(), 0);
            EXPECT_EQ(server.requests().size(), 1); // no second try on the other base
            EXPECT_EQ(EndpointRegistry::currentBaseURL(), server.baseURL());
            EXPECT_EQ(errorEvents, QStringList());
        }
    }
}

TEST_F(AccountBoundCallsTest, ACallOfASignedOutAccountIsNotSent) {
    // As a call made once its access token came, for an account that signed out meanwhile. The peer
    // would answer at once.
    server.setResponder({});
    for (const NamedCall& c : accountCalls(services)) {
        SCOPED_TRACE(c.name);
        const AccountSession::Ref session = AccountSession::current();
        AccountSession::end();
        const auto heard = std::make_shared<Heard>();
        c.call(session, heard);
        ASSERT_TRUE(TestSupport::waitUntil([] { return HttpRequestManager::callsInFlight() == 0; }));
        EXPECT_EQ(heard->calls(), 0);
        EXPECT_TRUE(server.requests().isEmpty());
    }
}

TEST_F(AccountBoundCallsTest, CallsOfNobodyAndOfTheNextAccountStillLand) {
    const QByteArray accepted = RawHttpServer::jsonReply(R"({"header":{"code":0},"body":{}})");
    for (const NamedCall& c : callsOfNobody(services)) {
        SCOPED_TRACE(c.name);
        answerLate(accepted);
        EXPECT_EQ(callAcrossASignOut(c.call, true)->calls(), 1);
    }
    for (const NamedCall& c : accountCalls(services)) {
        SCOPED_TRACE(std::string("the next account's ") + c.name);
        AccountSession::end();
        answerLate(accepted);
        EXPECT_EQ(callAcrossASignOut(c.call, false)->calls(), 1);
    }
}

// A request of one account (the device's unregistration at a sign-out carries no session mark: it
// goes out whoever signs in next) held by the peer and failing after the next account signed in: its
// error events, first try and second, go out as nobody's, not under the next account's identity.
// One that fails within its own session stays the account's.
TEST_F(AccountBoundCallsTest, AFailedRequestsErrorEventsAreOfTheSessionItWasMadeIn) {
    // What a sign-in does at this layer: the account's session begins, and its record is stored.
    const auto signIn = [](qint64 clientId, const QString& email) {
        AccountSession::beginAccount();
        UserDefaults::standard().set(QStringLiteral("iClientId"), clientId);
        UserDefaults::standard().set(QStringLiteral("sEmail"), email);
    };
    struct Case {
        const char* name;
        bool nextAccountSignsInMeanwhile;
        QString clientId; // the events' "App_UserClientId", empty: none
        QString email;    // the events' "App_UserEmail", empty: none
    };
    const Case cases[] = {
        {"B signs in while A's request is held", true, {}, {}},
        {"the request fails within A's session", false, "4242", "A@example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransportTestSupport::EventRecorder recorder;
        signIn(4242, QStringLiteral("A@example.com"));
        answerLate(kLateReplies[2].bytes);
        const HeardPtr heard = std::make_shared<Heard>();
        keep<AuthService>(services)->unregisterDevice(AuthInput(), 4242, succeeded<AuthResponse>(heard),
                                                      failed(heard));
        ASSERT_TRUE(TestSupport::waitUntil([this] { return server.heldCount() == 1; }));
        if (c.nextAccountSignsInMeanwhile) {
            AccountSession::end(); // A signs out
            signIn(5353, QStringLiteral("B@example.com"));
        }
        server.releaseHeld();
        ASSERT_TRUE(TestSupport::waitUntil([] { return HttpRequestManager::callsInFlight() == 0; }));
        EXPECT_EQ(heard->failures, 1);

        // Both tries failed, each with its event.
        ASSERT_EQ(recorder.events().size(), 2);
        for (const TransportTestSupport::Event& event : recorder.events()) {
            EXPECT_EQ(event.name, QStringLiteral("VPNApp_ApiError"));
            EXPECT_EQ(event.properties.value("App_UserClientId").toString(), c.clientId);
            EXPECT_EQ(event.properties.value("App_UserEmail").toString(), c.email);
            EXPECT_EQ(event.properties.value("distinct_id").toString(),
                      c.nextAccountSignsInMeanwhile ? MixpanelManager::anonymousId() : QString());
        }
    }
}

} // namespace
