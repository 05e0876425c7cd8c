// Two accounts on one computer and a back end that answers late: the cut-off reply asked for by the
// account that signed out lands after the next account's own, and must leave the next account's
// member-area address and dates as they are.
#include "CredentialStoreWaits.h"
#include "EndpointDefaults.h"
#include "RawHttpServer.h"
#include "SignInSupport.h"
#include "TestSupport.h"
#include "api/EndpointRegistry.h"
#include "api/HttpRequestManager.h"
#include "app/cutoff/CutOffManager.h"
#include "platform/AccountSession.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray cutOffReply(const QString& memberArea, const QString& pre, const QString& post, int limit) {
    const QJsonObject body{{"pre_cutoff_datetime", pre},
                           {"post_cutoff_datetime", post},
                           {"connection_count", limit},
                           {"member_area_url", memberArea}};
    return RawHttpServer::jsonReply(
        QJsonDocument(QJsonObject{{"header", QJsonObject{{"code", 0}, {"message", ""}}}, {"body", body}})
            .toJson(QJsonDocument::Compact));
}

class CutOffAccountsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static QTemporaryDir dir;
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    }
    void SetUp() override {
        UserDefaults::standard().removePersistentDomain();
        ASSERT_TRUE(EndpointRegistry::setCurrentBaseURL(server.baseURL()));
    }
    void TearDown() override {
        // The sign-ins' keyring calls are answered before the program may end.
        EXPECT_TRUE(TestSupport::waitForKeyringAnswers());
        TestSupport::resetEndpointsWhenIdle();
        UserDefaults::standard().removePersistentDomain();
    }

    // Signs in as the sign-in screen does, which asks for the account's cut-off times.
    static void signIn(const QString& uuid, qint64 clientId) {
        ASSERT_TRUE(TestSupport::signInAs({{"sUuid", uuid}, {"iClientId", clientId}}));
    }

    RawHttpServer server;
};

TEST_F(CutOffAccountsTest, ASignedOutAccountsLateReplyLeavesTheNextAccountsAddressAndDates) {
    CutOffManager& manager = CutOffManager::shared();
    const QByteArray replyOfA = cutOffReply("https://members.example/account-A-private",
                                            "2031-01-01 00:00:00", "2031-02-01 00:00:00", 11);
    const QByteArray replyOfB = cutOffReply("https://members.example/account-B-private",
                                            "2032-03-01 00:00:00", "2032-04-01 00:00:00", 22);
    // A's request is held; B's is answered at once.
    server.setResponder([&](const RawRequest&) {
        const bool first = server.requests().size() == 1;
        return RawHttpServer::Answer{first ? replyOfA : replyOfB, false, 0, first};
    });

    signIn("A-UUID", 4242);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.heldCount() == 1; }));
    AccountSession::end(); // A signs out
    UserDefaults::standard().remove("sUuid");
    signIn("B-UUID", 5353);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return manager.memberAreaURL().contains("account-B"); }));

    server.releaseHeld();
    ASSERT_TRUE(TestSupport::waitUntil([] { return HttpRequestManager::callsInFlight() == 0; }));
    EXPECT_EQ(manager.memberAreaURL(), "https://members.example/account-B-private");
    EXPECT_EQ(manager.preCutOffDate(), QDateTime(QDate(2032, 3, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(manager.postCutOffDate(), QDateTime(QDate(2032, 4, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(UserDefaults::standard().object(CutOffManager::connectionCountLimitKey.name()),
              QVariant(qint64(22)));
    EXPECT_EQ(server.requests().size(), 2);
}

} // namespace
