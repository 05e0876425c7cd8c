// The refer-a-friend row against devserver: the token first, then the referral content, whose
// invite link opens in the browser; the replies that cannot be opened show "Something went
// wrong."; and the progress overlay comes down on every path, also when no token can be had.
#include "EndpointDefaults.h"
#include "MainContentTestSupport.h"
#include "ServiceWireSupport.h"
#include "api/GlobalConfigEntity.h"
#include "api/services/ReferFriendResponse.h"
#include "ui/CustomAlertController.h"
#include "ui/ProgressHUD.h"
#include "ui/SheetPresenter.h"
#include "ui/WebLink.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

using namespace MainContentTestSupport;

namespace {

// Drives the main content's referral row through clicks, or hands a built reply straight to its
// handler, and watches three things: the links passed to the opener, the alert sheet and the
// overlay. The fixture starts a devserver of its own for each test, so log counts begin afresh,
// and it replaces the browser with a recorder. Most steps are asynchronous and are awaited with
// waitUntil, while the token wait runs on the test's clock. Checks that something did not happen
// rest on a wait for another event first, since straight after a click they would prove nothing.
const auto* const environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment());

const QString kInvite = QStringLiteral("http://127.0.0.1:8787/web/invite");
const QString kTokenPath = QStringLiteral("/api/v2/token/authorize");
const QString kReferPath = QStringLiteral("/api/referal-content");

// Without a token the gate asks devserver for one.
void clearToken() {
    AccessTokenState::shared().qrt_accessToken.clear();
    AccessTokenState::shared().qrt_createdAt.reset();
}

class ReferFriendTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(devserver.start({"--require-token"}));
        EndpointRegistry::resetToDefaults();
        ASSERT_TRUE(EndpointRegistry::setPrimaryBaseURL(devserver.baseURL(true)));
        ASSERT_TRUE(EndpointRegistry::setSecondaryBaseURL(devserver.baseURL(false)));
        ASSERT_TRUE(EndpointRegistry::setCurrentBaseURL(devserver.baseURL(true)));
        // A token left by an earlier test would let the click skip the token request, and the
        // log's first entry would no longer be the token path.
        clearToken();
        program().delegate->service().loadService(ServiceId::AccessToken);

        // The defaults are emptied before the account is written, and account and referral flag
        // are both in place before the main content is shown, because the menu asserted below has
        // to contain the referral row.
        UserDefaults::standard().removePersistentDomain();
        UserDefaults::standard().set(QStringLiteral("iClientId"), qint64(4711));
        UserDefaults::standard().set(QStringLiteral("isUserLoggedIn"), true);
        GlobalConfigEntity().parse({{QStringLiteral("iIsReferralEnabled"), true}});
        content = showMainContent();
        ASSERT_TRUE(content);
        ASSERT_EQ(content->menuItems().value(ViewController::referFriendIndex).value("title"),
                  QVariant(QStringLiteral("Refer Friends")));
        // The recorder notes the address before it answers, so a refused link still counts as
        // handed over. It captures the fixture, which is why TearDown takes it out again.
        WebLink::setOpener([this](const QUrl& address) {
            opened.append(address.toString());
            return opensLinks;
        });
    }

    void TearDown() override {
        WebLink::setOpener({});
        closeAlert();
        clearToken();
        TestSupport::resetEndpointsWhenIdle();
    }

    // Reads the whole log anew on each call and keeps its order. The count only grows during a
    // test, so a caller interested in one click compares it with a count taken before that click.
    QList<QJsonObject> requestsTo(const QString& path) const {
        QList<QJsonObject> found;
        for (const QJsonObject& entry : devserver.log()) {
            if (entry.value("path").toString() == path) {
                found.append(entry);
            }
        }
        return found;
    }

    static CustomAlertController* alert() { return program().windowController->customAlertWindow(); }
    // Another sheet on the window does not count as the alert. The window controller must exist,
    // which closeAlert checks first because TearDown also runs after a SetUp that failed early.
    static bool alertIsUp() {
        return SheetPresenter::forWindow(program().windowController->window())->attachedSheet() == alert();
    }
    static void closeAlert() {
        if (program().windowController && alertIsUp()) {
            alert()->btnOK->click();
            EXPECT_TRUE(waitUntil([] { return !alertIsUp(); }));
        }
    }
    // No HUD at all counts as down, as the content may not have made one yet.
    bool overlayIsDown() const { return !content->HUD() || content->HUD()->isHidden(); }

    DevServerProcess devserver;
    ViewController* content = nullptr;
    QStringList opened;
    bool opensLinks = true;
};

TEST_F(ReferFriendTest, TheInviteLinkOpensInTheBrowserAfterTheToken) {
    clickRow(content, ViewController::referFriendIndex);
    // Checked without waiting: the overlay has to be up by the time the click returns.
    EXPECT_FALSE(overlayIsDown());
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{kInvite});
    ASSERT_TRUE(waitUntil([&] { return overlayIsDown(); }));
    EXPECT_FALSE(alertIsUp());

    const QList<QJsonObject> log = devserver.log();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.at(0).value("path").toString(), kTokenPath);
    const QList<QJsonObject> refer = requestsTo(kReferPath);
    ASSERT_EQ(refer.size(), 1);
    EXPECT_EQ(refer.first().value("method").toString(), QStringLiteral("GET"));
    const QJsonObject body = refer.first().value("body").toObject();
    EXPECT_EQ(body.value("iClientId").toInteger(), 4711);
    EXPECT_EQ(body.value("sDeviceType").toString(), QStringLiteral("mac"));
    EXPECT_EQ(body.value("sLocale").toString(), QStringLiteral("en"));
    EXPECT_FALSE(body.value("sDateTime").toString().isEmpty());
    EXPECT_FALSE(body.value("sSignature").toString().isEmpty());
    // A log entry without this field passes; only an explicit false fails.
    EXPECT_TRUE(refer.first().value("signatureValid").toBool(true));
    // The action moved neither the selection nor the screen.
    EXPECT_EQ(content->lastSelectedMenuItemIndex(), 0);
    EXPECT_EQ(content->tabController()->selectedTabIndex(), 0);
}

TEST_F(ReferFriendTest, RepliesThatCannotBeOpenedShowSomethingWentWrong) {
    struct Case {
        const char* name;
        QVariant code;
        QVariant invite; // invalid: no "invite_url"
        bool browserOpens;
        // Whether the opener was called, not whether the link opened: the last case expects true
        // here although the browser refuses.
        bool opened;
    };
    const Case cases[] = {
        {"another code", qint64(1), kInvite, true, false},
        {"no code", QVariant(), kInvite, true, false},
        {"code as text", QStringLiteral("0"), kInvite, true, false},
        {"no link", qint64(0), QVariant(), true, false},
        {"a script", qint64(0), QStringLiteral("javascript:alert(1)"), true, false},
        {"a local file", qint64(0), QStringLiteral("file:///etc/passwd"), true, false},
        {"another program", qint64(0), QStringLiteral("vnc://127.0.0.1"), true, false},
        {"the browser refuses", qint64(0), kInvite, false, true},
    };
    for (const Case& c : cases) {
        QVariantMap header{{QStringLiteral("message"), QStringLiteral("")}};
        // An invalid variant leaves the key out of the header altogether, which differs from
        // sending a null or a zero. The link below is treated the same way.
        if (c.code.isValid()) {
            header.insert(QStringLiteral("code"), c.code);
        }
        QVariantMap body;
        if (c.invite.isValid()) {
            body.insert(QStringLiteral("invite_url"), c.invite);
        }
        auto reply = std::make_shared<ReferFriendResponse>();
        ASSERT_TRUE(reply->parse({{QStringLiteral("header"), header}, {QStringLiteral("body"), body}}));
        opened.clear();
        opensLinks = c.browserOpens;

        // The handler is called directly, so neither token nor transport plays a part and the
        // overlay is not checked here.
        content->handleReferFriendReply(reply);
        EXPECT_EQ(opened.isEmpty(), !c.opened) << c.name;
        ASSERT_TRUE(waitUntil([] { return alertIsUp(); })) << c.name;
        EXPECT_EQ(alert()->lblTitle->stringValue(), QStringLiteral("Error")) << c.name;
        EXPECT_EQ(alert()->lblMessage->stringValue(), QStringLiteral("Something went wrong.")) << c.name;
        EXPECT_FALSE(alert()->btnCancel->isVisible()) << c.name;
        // The alert must be gone before the next case, or that case's wait would be met by this
        // one's alert.
        closeAlert();
    }
}

TEST_F(ReferFriendTest, ATransportFailureTakesTheOverlayDownAndShowsNothing) {
    // A token first, then the service goes away.
    clickRow(content, ViewController::referFriendIndex);
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    // Both base addresses go down, so a retry on the other one cannot succeed either.
    ASSERT_TRUE(devserver.control(
        QJsonObject{{"primary", QJsonObject{{"down", true}}}, {"secondary", QJsonObject{{"down", true}}}}));
    // Forgets the first click's link, so that the emptiness check below speaks of the second click
    // alone.
    opened.clear();

    clickRow(content, ViewController::referFriendIndex);
    EXPECT_FALSE(overlayIsDown());
    ASSERT_TRUE(waitUntil([&] { return overlayIsDown(); }));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(alertIsUp());
}

TEST_F(ReferFriendTest, AFailedTokenRequestStillTakesTheOverlayDown) {
    ASSERT_TRUE(devserver.control(
        QJsonObject{{"primary", QJsonObject{{"down", true}}}, {"secondary", QJsonObject{{"down", true}}}}));
    clickRow(content, ViewController::referFriendIndex);
    EXPECT_FALSE(overlayIsDown());
    // One millisecond short of the full wait the overlay must still be up; the single millisecond
    // added next completes it. No real time has to pass for this.
    mainClock().advance(ViewController::defaultReferFriendTokenWaitMs - 1);
    EXPECT_FALSE(overlayIsDown()); // not before the wait is over
    mainClock().advance(1);
    ASSERT_TRUE(waitUntil([&] { return overlayIsDown(); }));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(alertIsUp());
    EXPECT_TRUE(requestsTo(kReferPath).isEmpty());
}

// A sign-out while the request is on its way (its token, or its reply): the overlay comes down at
// once, nothing is sent for the old account, and its late reply opens nothing and shows nothing.
TEST_F(ReferFriendTest, ASignOutMeanwhileTakesTheOverlayDownAndTheLateReplyDoesNothing) {
    const struct {
        const char* what;
        bool tokenFirst;
    } cases[] = {{"while the token is asked for", false}, {"while the referral content is asked for", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults::standard().set(QStringLiteral("iClientId"), qint64(4711));
        UserDefaults::standard().set(QStringLiteral("isUserLoggedIn"), true);
        // The previous pass ended signed out, so the account is put back and the menu reloaded
        // before the row is clicked again.
        content->reloadMenu();
        clearToken();
        // Undoes the 1500 ms delay of the previous pass, so the preparing click is answered
        // promptly.
        ASSERT_TRUE(devserver.control(QJsonObject{{"primary", QJsonObject{{"delayMs", 0}}}}));
        // This complete run leaves a token behind, so the click under test goes straight to the
        // referral request.
        if (c.tokenFirst) {
            clickRow(content, ViewController::referFriendIndex);
            ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
            ASSERT_TRUE(waitUntil([&] { return overlayIsDown(); }));
        }
        opened.clear();
        // Counted after the preparing click. In the second pass that click has logged one referral
        // request, so the wait below looks for the second.
        const qsizetype referralsBefore = requestsTo(kReferPath).size();
        const qsizetype tokensBefore = requestsTo(kTokenPath).size();
        ASSERT_TRUE(devserver.control(QJsonObject{{"primary", QJsonObject{{"delayMs", 1500}}}}));

        clickRow(content, ViewController::referFriendIndex);
        ASSERT_FALSE(overlayIsDown());
        // The sign-out must fall between the request's arrival and its delayed answer, so the wait
        // is for the log entry and not for any effect of the reply.
        ASSERT_TRUE(waitUntil([&] {
            return c.tokenFirst ? requestsTo(kReferPath).size() == referralsBefore + 1
                                : requestsTo(kTokenPath).size() == tokensBefore + 1;
        }));
        program().delegate->logoutUserFromApplication();
        ASSERT_TRUE(waitUntil([&] { return overlayIsDown(); }));
        EXPECT_GT(HttpRequestManager::callsInFlight(), 0) << "the overlay came down before the reply";

        // The late reply has to arrive and its queued work has to run before the checks below can
        // show that it did nothing.
        ASSERT_TRUE(TestSupport::waitForIdleTransport());
        ASSERT_TRUE(TestSupport::processQueuedWork());
        ASSERT_TRUE(devserver.logSentinel());
        // With a token at hand the one referral request was already out at sign-out; without one,
        // the token's late arrival must not set off any.
        EXPECT_EQ(requestsTo(kReferPath).size(), referralsBefore + (c.tokenFirst ? 1 : 0));
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_FALSE(alertIsUp());
        EXPECT_TRUE(overlayIsDown());
    }
}

} // namespace
