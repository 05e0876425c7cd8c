// The product cut-off notice over the main content, with the simulated VPN SDK and a notification
// service of the test's own on the session bus: the soft and hard notices with their texts, images
// and VPN handling, the banner's desktop notification on every appearance, dismissal, the
// member-area page it opens, and the cases in which no banner is shown.
#include "FakeNotificationService.h"
#include "ListeningBridge.h"
#include "MainContentTestSupport.h"
#include "app/cutoff/CutOffManager.h"
#include "app/main/BannerPresentation.h"
#include "app/main/CutOffViewController.h"
#include "app/main/UserNotificationCenter.h"
#include "platform/NotificationCenter.h"
#include "ui/WebLink.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDateTime>

using namespace MainContentTestSupport;

namespace {

const auto* const environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment());

const QString kBuiltInMemberArea = QStringLiteral("http://127.0.0.1:9/web/member-area");

class CutOffNoticeTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(bus().registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service(),
                                         QDBusConnection::ExportAllSlots));
    }

    void SetUp() override {
        ASSERT_TRUE(bus().registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(disconnectVPN());
        UserDefaults::standard().removePersistentDomain();
        ASSERT_TRUE(notificationsDelivered()); // those of the test before included
        service().calls.clear();
        opened.clear();
        WebLink::setOpener([this](const QUrl& address) {
            opened.append(address.toString());
            return true;
        });
    }

    void TearDown() override {
        WebLink::setOpener({});
        bus().unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    }

    static QDBusConnection bus() { return FakeNotificationService::bus(); }

    static FakeNotificationService& service() {
        static FakeNotificationService instance;
        return instance;
    }

    // Sends a notification of the test's own on the program's connection and waits for its answer
    // (an error when no service listens): what the program sent before has been delivered and
    // answered by then, as one sender's messages keep their order. The test's own is not recorded.
    static bool notificationsDelivered() {
        const QString sentinel = QStringLiteral("delivery check");
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        call << sentinel << uint(0) << QString() << sentinel << QString() << QStringList() << QVariantMap()
             << qint32(-1);
        const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
        const bool answered = waitUntil([&] { return pending.isFinished(); });
        service().calls.removeIf(
            [&](const FakeNotificationService::Call& c) { return c.appName == sentinel; });
        return answered;
    }

    static void storeCutOff(std::optional<qint64> preSecondsFromNow,
                            std::optional<qint64> postSecondsFromNow) {
        const QDateTime now = QDateTime::currentDateTime();
        UserDefaults& defaults = UserDefaults::standard();
        defaults.set(CutOffManager::preCutOffDateTimeKey.name(),
                     preSecondsFromNow ? QVariant(now.addSecs(*preSecondsFromNow)) : QVariant());
        defaults.set(CutOffManager::postCutOffDateTimeKey.name(),
                     postSecondsFromNow ? QVariant(now.addSecs(*postSecondsFromNow)) : QVariant());
    }

    static QList<CutOffViewController*> banners(PlatformViewController* host) {
        QList<CutOffViewController*> found;
        for (PlatformViewController* child : host->childViewControllers()) {
            if (auto* banner = qobject_cast<CutOffViewController*>(child)) {
                found.append(banner);
            }
        }
        return found;
    }

    // The banner shown over the main content, once it has faded in and appeared.
    static CutOffViewController* shownBanner(PlatformViewController* host) {
        if (!waitUntil([&] { return banners(host).size() == 1; })) {
            return nullptr;
        }
        CutOffViewController* banner = banners(host).first();

        const bool faded = waitUntil([&] { return BannerPresentation::alphaValue(banner->view()) == 1.0; });
        const bool appeared = waitUntil([&] { return !banner->bannerTitleLabel()->text().isEmpty(); });
        return faded && appeared ? banner : nullptr;
    }

    QStringList opened;
};

TEST_F(CutOffNoticeTest, DuringThePeriodTheSoftNoticeCanBeDismissedAndLeavesTheVpnUp) {
    storeCutOff(-3600, 86400);
    ASSERT_TRUE(connectVPN());
    ViewController* content = showMainContent();
    ASSERT_TRUE(content);
    CutOffViewController* banner = shownBanner(content);
    ASSERT_TRUE(banner);

    EXPECT_EQ(banner->mode(), CutOffViewController::Mode::Soft);
    EXPECT_EQ(banner->bannerTitleLabel()->text(), QStringLiteral("Tarvo is Now Powered by Zemvora!"));
    EXPECT_EQ(banner->bannerSubTitleLabel()->text(),
              QStringLiteral("Get enhanced security and a wider range of features with your current Tarvo "
                             "subscription."));
    EXPECT_EQ(banner->bannerImageName(), QStringLiteral("tarvoToZem"));
    EXPECT_FALSE(banner->bannerImageView()->pixmap().isNull());
    EXPECT_EQ(banner->exploreActionButton()->text(), QStringLiteral("Explore"));
    EXPECT_EQ(banner->exploreActionButton()->accessibleName(), QStringLiteral("Explore"));
    EXPECT_TRUE(banner->dismissAbleButton()->isVisible());
    EXPECT_EQ(banner->dismissAbleButton()->accessibleName(), QStringLiteral("Dismiss"));
    EXPECT_EQ(banner->view()->geometry(), content->view()->rect());

    // Its title went to the desktop as a notification.
    ASSERT_TRUE(waitUntil([] { return service().calls.size() == 1; }));
    const FakeNotificationService::Call& call = service().calls.first();
    EXPECT_EQ(call.appName, QStringLiteral("Tarvo"));
    EXPECT_EQ(call.summary, QStringLiteral("Tarvo"));
    EXPECT_EQ(call.body, QStringLiteral("Tarvo is Now Powered by Zemvora!"));
    EXPECT_TRUE(call.hints.contains(QStringLiteral("sound-name")));

    QTest::mouseClick(banner->dismissAbleButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return banners(content).isEmpty(); }));
    EXPECT_EQ(sdk()->getCurrentVPNStatus(), TunnelStatus::Connected);
    EXPECT_TRUE(isVPNConnected());
}

TEST_F(CutOffNoticeTest, AfterThePeriodTheHardNoticeDisconnectsAndRemovesTheProfile) {
    // After the post date; and with the pre date alone, which cannot make a period.
    for (const std::optional<qint64> post : {std::optional<qint64>(-3600), std::optional<qint64>()}) {
        storeCutOff(-7200, post);
        ASSERT_TRUE(connectVPN());
        ViewController* content = showMainContent();
        ASSERT_TRUE(content);
        CutOffViewController* banner = shownBanner(content);
        ASSERT_TRUE(banner);

        EXPECT_EQ(banner->mode(), CutOffViewController::Mode::Hard);
        EXPECT_EQ(banner->bannerTitleLabel()->text(), QStringLiteral("Important Update Required!"));
        EXPECT_EQ(
            banner->bannerSubTitleLabel()->text(),
            QStringLiteral("The Tarvo app expires in 45 days. Upgrade to Zemvora for continued service & "
                           "better security."));
        EXPECT_EQ(banner->bannerImageName(), QStringLiteral("warning"));
        EXPECT_EQ(banner->exploreActionButton()->text(), QStringLiteral("Get Zemvora Now"));
        EXPECT_FALSE(banner->dismissAbleButton()->isVisible());
        // It lies over the side menu too: the menu cannot be used around it.
        const QWidget* underPointer = content->view()->childAt(QPoint(10, 100));
        EXPECT_TRUE(underPointer == banner->view() || banner->view()->isAncestorOf(underPointer));
        // Disconnected, the profile removed (status 0), the window back on the menu's screens.
        ASSERT_TRUE(waitUntil([] { return sdk()->getCurrentVPNStatus() == TunnelStatus::Idle; }));
        ASSERT_TRUE(waitUntil([] { return !isVPNConnected(); }));
        EXPECT_FALSE(content->connected());

        // Its button does the same again after opening the page.
        ASSERT_TRUE(connectVPN());
        QTest::mouseClick(banner->exploreActionButton(), Qt::LeftButton);
        EXPECT_EQ(opened.size(), 1);
        ASSERT_TRUE(waitUntil([] { return sdk()->getCurrentVPNStatus() == TunnelStatus::Idle; }));
        EXPECT_EQ(banners(content).size(), 1); // it stays
        opened.clear();
    }
}

TEST_F(CutOffNoticeTest, EveryAppearanceNotifiesAndTheNewNotificationReplacesTheOldOne) {
    storeCutOff(-3600, 86400);
    ViewController* content = showMainContent();
    ASSERT_TRUE(content);
    ASSERT_TRUE(shownBanner(content));
    // The connection count wrapped: the connect flow asks again.
    NotificationCenter::defaultCenter().post(QStringLiteral("CHECK_CUT_OFF"));
    ASSERT_TRUE(waitUntil([&] { return banners(content).size() == 2; }));
    ASSERT_TRUE(waitUntil([] { return service().calls.size() == 2; }));
    EXPECT_EQ(service().calls.at(1).replacesId, service().calls.at(0).answeredId);
    EXPECT_EQ(UserNotificationCenter::defaultCenter().notificationId(), service().calls.at(0).answeredId);

    // Without a notification service nothing is shown and nothing goes wrong.
    bus().unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    UserNotificationCenter::defaultCenter().postLocalNotification(QStringLiteral("nobody listens"));
    ASSERT_TRUE(notificationsDelivered());
    EXPECT_EQ(service().calls.size(), 2);
    UserNotificationCenter::defaultCenter().postLocalNotification(QStringLiteral("still nobody"));
    ASSERT_TRUE(notificationsDelivered());
    EXPECT_EQ(service().calls.size(), 2);
}

// A screen reader is told of the notice as it comes up, by its title and its text.
TEST_F(CutOffNoticeTest, EachAppearanceIsAnnouncedWithItsTitleAndText) {
    storeCutOff(-3600, 86400);
    const ListeningBridge::Listening bridge;
    ViewController* content = showMainContent();
    ASSERT_TRUE(content);
    CutOffViewController* banner = shownBanner(content);
    ASSERT_TRUE(banner);
    // Its coming is told as the bridge carries it: an alert, the notice's box, shows.
    const std::optional<ListeningBridge::Event> announced =
        ListeningBridge::last(QAccessible::ObjectShow, banner->bannerBoxView());
    ASSERT_TRUE(announced) << "the notice was not announced";
    EXPECT_EQ(announced->role, QAccessible::AlertMessage);
    EXPECT_EQ(announced->name, banner->bannerTitleLabel()->text());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(banner->bannerBoxView())->text(QAccessible::Description),
              banner->bannerSubTitleLabel()->text());
}

TEST_F(CutOffNoticeTest, TheBannerCoversTheControllerPresentedOnTop) {
    storeCutOff({}, {}); // no banner at load; the one asked for below is the hard one
    ViewController* content = showMainContent();
    ASSERT_TRUE(content);
    auto* presented = new PlatformViewController(content);
    content->presentAsSheet(presented);
    ASSERT_EQ(content->presentedViewControllers().size(), 1);

    NotificationCenter::defaultCenter().post(QStringLiteral("CHECK_CUT_OFF"));
    EXPECT_TRUE(shownBanner(presented));
    EXPECT_TRUE(banners(content).isEmpty());
    content->dismissViewController(presented);
}

TEST_F(CutOffNoticeTest, NoBannerWithoutAPassedPreDateOrWithoutAMainWindow) {
    for (const std::optional<qint64> pre : {std::optional<qint64>(), std::optional<qint64>(3600)}) {
        storeCutOff(pre, 86400);
        ViewController* content = showMainContent();
        ASSERT_TRUE(content);
        ASSERT_TRUE(notificationsDelivered());
        EXPECT_TRUE(banners(content).isEmpty());
    }

    storeCutOff(-3600, 86400);
    delete program().windowController.data();
    ViewController standalone;
    standalone.view(); // loaded: it checks the cut-off dates and asks for the banner
    ASSERT_TRUE(notificationsDelivered());
    EXPECT_TRUE(banners(&standalone).isEmpty());
    EXPECT_TRUE(service().calls.isEmpty());
}

TEST_F(CutOffNoticeTest, ExploreOpensTheMemberAreaOfASignedInUserAndOnlyAWebAddress) {
    struct Case {
        const char* name;
        bool signedIn;
        QVariant stored;
        QString expected;
    };
    const QString members = QStringLiteral("https://members.example.com/area");
    const Case cases[] = {
        {"signed in", true, members, members},
        {"signed out", false, members, kBuiltInMemberArea},
        {"nothing stored", true, {}, kBuiltInMemberArea},
        {"a script", true, QStringLiteral("javascript:alert(1)"), kBuiltInMemberArea},
        {"a local file", true, QStringLiteral("file:///etc/passwd"), kBuiltInMemberArea},
        {"no address", true, QStringLiteral("members area"), kBuiltInMemberArea},
    };
    storeCutOff(-3600, 86400);
    ViewController* content = showMainContent();
    ASSERT_TRUE(content);
    CutOffViewController* banner = shownBanner(content);
    ASSERT_TRUE(banner);
    for (const Case& c : cases) {
        UserDefaults::standard().set(QStringLiteral("isUserLoggedIn"), c.signedIn);
        UserDefaults::standard().set(CutOffManager::userMemberAreaKey.name(), c.stored);
        opened.clear();
        banner->exploreButtonAction();
        EXPECT_EQ(opened, QStringList{c.expected}) << c.name;
    }
}

} // namespace
