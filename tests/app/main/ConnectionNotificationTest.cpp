// The connection manager's "Connected" notification on the desktop: the manager's prompts as the
// program installs them, the notification helper with its title and delay, and a notification
// service of the test's own on the session bus.
#include "FakeNotificationService.h"
#include "TestSupport.h"
#include "app/main/UserNotificationCenter.h"
#include "app/main/WindowConnectionPrompts.h"
#include "platform/AccountSession.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "vpn/AppManager.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::waitUntil;

namespace {

class ConnectionNotificationTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("XDG_CONFIG_HOME", home().path().toUtf8());
        ASSERT_TRUE(FakeNotificationService::bus().registerObject(
            QStringLiteral("/org/freedesktop/Notifications"), &service(), QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(
            FakeNotificationService::bus().registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    static void TearDownTestSuite() {
        FakeNotificationService::bus().unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    }
    void SetUp() override {
        UserNotificationCenter::defaultCenter().setClock(clock);
        AppManager::shared().setPrompts(&WindowConnectionPrompts::shared());
        service().calls.clear();
    }
    void TearDown() override {
        UserNotificationCenter::defaultCenter().setClock(Clock::system());
        AppManager::shared().setPrompts(nullptr);
    }

    static QTemporaryDir& home() {
        static QTemporaryDir dir;
        return dir;
    }
    static FakeNotificationService& service() {
        static FakeNotificationService instance;
        return instance;
    }
    // Sends a notification at once and waits until the service has answered it: every
    // notification asked for before it has arrived by then, and the helper has nothing in flight.
    static void sentinel(const QString& text) {
        const qsizetype before = service().calls.size();
        UserNotificationCenter::defaultCenter().postLocalNotification(text);
        ASSERT_TRUE(waitUntil([&] {
            return service().calls.size() > before && service().calls.last().body == text &&
                   !UserNotificationCenter::defaultCenter().isSending();
        }));
    }

    ManualClock clock;
};

TEST_F(ConnectionNotificationTest, ConnectedComesTwoSecondsLaterWithThePurposeText) {
    struct Case {
        std::optional<QString> purpose;
        std::optional<bool> secureDownloading;
        QString text; // empty: none
    };
    const Case cases[] = {
        {"Start Streaming", std::nullopt, "You are now streaming with Tarvo"},
        {"Start Unblocking", std::nullopt, "Unblocking has been enabled"},
        {"Secure Downloading", true, "Secure downloading is now enabled"},
        {"Secure Downloading", false, "You are now securely connected"},
        {"Smart Connect", std::nullopt, "Smart connect is now enabled"},
        {"Manual Dialing", std::nullopt, "You are now connected with dedicated server"},
        {"Quick Connect", std::nullopt, "You are now securely connected"},
        {std::nullopt, std::nullopt, {}},
    };
    UserDefaults& defaults = UserDefaults::standard();
    for (const Case& c : cases) {
        const QString what = c.purpose.value_or(QStringLiteral("no purpose"));
        defaults.remove(QStringLiteral("App_SelectedPurpose"));
        defaults.remove(QStringLiteral("App_IsSecureDownloadingEnabled"));
        if (c.purpose) {
            defaults.set(QStringLiteral("App_SelectedPurpose"), *c.purpose);
        }
        if (c.secureDownloading) {
            defaults.set(QStringLiteral("App_IsSecureDownloadingEnabled"), *c.secureDownloading);
        }
        service().calls.clear();
        AppManager::shared().postConnectedNotification();

        // Not before two seconds have passed.
        clock.advance(1999);
        sentinel(QStringLiteral("sentinel before"));
        ASSERT_EQ(service().calls.size(), 1) << what.toStdString();

        clock.advance(1);
        sentinel(QStringLiteral("sentinel after"));
        if (c.text.isEmpty()) {
            EXPECT_EQ(service().calls.size(), 2) << what.toStdString();
            continue;
        }
        ASSERT_EQ(service().calls.size(), 3) << what.toStdString();
        const FakeNotificationService::Call& shown = service().calls.at(1);
        EXPECT_EQ(shown.summary, QStringLiteral("Connected")) << what.toStdString();
        EXPECT_EQ(shown.body, c.text) << what.toStdString();
        EXPECT_EQ(shown.appName, QStringLiteral("Tarvo"));
    }
    // The helper's own notifications keep the title "Tarvo".
    EXPECT_EQ(service().calls.last().summary, QStringLiteral("Tarvo"));
}

// A sign-out (or a sign-in) between the connection and its notification's moment: the moment
// passed with the session, and nothing is shown; the next session's notification comes as usual.
TEST_F(ConnectionNotificationTest, ANotificationWhoseSessionEndedIsNotShown) {
    UserDefaults::standard().set(QStringLiteral("App_SelectedPurpose"), QStringLiteral("Smart Connect"));
    AppManager::shared().postConnectedNotification();
    clock.advance(1000);
    AccountSession::end();
    clock.advance(1000);
    sentinel(QStringLiteral("sentinel after the sign-out"));
    ASSERT_EQ(service().calls.size(), 1);

    AppManager::shared().postConnectedNotification();
    clock.advance(2000);
    sentinel(QStringLiteral("sentinel after the next"));
    ASSERT_EQ(service().calls.size(), 3);
    EXPECT_EQ(service().calls.at(1).body, QStringLiteral("Smart connect is now enabled"));
    UserDefaults::standard().remove(QStringLiteral("App_SelectedPurpose"));
}

// The notification service reads a body as markup: a link, a picture (which it would load from a
// file), a bold word. A text with markup, a back end's banner text say, is sent escaped and is
// shown as written; the title is plain text to the service and goes as it is.
TEST_F(ConnectionNotificationTest, TheBodyIsSentEscapedAndShownAsWritten) {
    const QString text = QStringLiteral("<b>50%</b> off & <a href=\"https://x.example/\">more</a> "
                                        "<img src=\"/etc/passwd\"/> \"now\"");
    UserNotificationCenter::defaultCenter().postLocalNotification(QStringLiteral("Deals & <i>more</i>"), text,
                                                                  0);
    sentinel(QStringLiteral("sentinel"));
    ASSERT_EQ(service().calls.size(), 2);
    const FakeNotificationService::Call& shown = service().calls.first();
    EXPECT_EQ(shown.body.toStdString(),
              "&lt;b&gt;50%&lt;/b&gt; off &amp; &lt;a href=&quot;https://x.example/&quot;&gt;"
              "more&lt;/a&gt; &lt;img src=&quot;/etc/passwd&quot;/&gt; &quot;now&quot;");
    EXPECT_EQ(shown.summary.toStdString(), "Deals & <i>more</i>");
}

} // namespace
