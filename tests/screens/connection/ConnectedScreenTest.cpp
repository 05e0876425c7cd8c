// The connected screen offscreen, over a TunnelManager whose engine the test drives: the clock text
// (counted from the appearance, or restored from the SDK's connected time), the stopped clock, the
// traffic texts when samples come from a worker thread, the did-it-work panel once per connection,
// the location with a channel's icon fetched afresh, the show-my-address page, the disconnect click
// and the looks of the containers and of the did-it-work panel.
#include "ContainerLooks.h"
#include "GatedText.h"
#include "RawHttpServer.h"
#include "StoreTestSupport.h"
#include "TestSupport.h"
#include "api/analytics/MixpanelManager.h"
#include "platform/AccountSession.h"
#include "platform/Clock.h"
#include "platform/DefaultsKeys.h"
#include "platform/DistributedNotificationCenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "screens/connection/ConnectedClockText.h"
#include "screens/connection/ConnectedViewController.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/ImportCatalogue.h"
#include "ui/SlideIn.h"
#include "ui/WebLink.h"
#include "vpn/AppManager.h"
#include "vpn/ByteCountFormat.h"
#include "vpn/DataTransmission.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/StateListener.h"
#include "vpn/tunnelsdk/TunnelEngine.h"
#include "vpn/tunnelsdk/TunnelEngineListener.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

#include <QAccessible>
#include <QBuffer>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QGraphicsDropShadowEffect>
#include <QMainWindow>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace {

// An engine whose reports the test makes.
class DrivenEngine : public TunnelEngine {
public:
    // The engine does nothing by itself when told to start, dial or cancel. The manager's state
    // moves only when a test calls connectAt() or dropped(), which keeps each connection under the
    // test's control.
    void initialize(const QString&) override {}
    void dial(quint64, const TunnelProperties&, const TunnelCredential&) override {}
    void cancel() override {}
    // Only counted, with no report back to the listener, so the manager goes on saying Connected
    // after a disconnect until dropped() is called. Tests that click twice or show the screen
    // again rely on this.
    void disconnect() override { ++disconnects; }
    bool removeProfile() override { return false; }

    // Reports the two steps of a connection in their order, connecting and then connected. The
    // time given here is the connected time that later appearances of the screen count from.
    void connectAt(const QDateTime& connectedAt) {
        listener()->engineConnecting({});
        listener()->engineConnected({}, connectedAt);
    }
    // Reports the end of the connection as one made by hand.
    void dropped() {
        TunnelConnectionDetails details;
        details.isDisconnectedManually = true;
        listener()->engineDisconnected(details);
    }
    // Runs the listener on the calling thread, so calling it from a std::thread stands in for the
    // SDK's worker. The received count comes first.
    void packets(quint64 received, quint64 sent) { listener()->enginePacketsTransmitted(received, sent); }

    int disconnects = 0;
};

// Joins a real TunnelManager, the driven engine and the screen in a window. Tests put the
// connection in a state, call appear(), and then move the manual clock. The user defaults,
// AppManager and notification centre are shared by the whole process, so what one test leaves
// there can reach the next.
class ConnectedScreenTest : public testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().removePersistentDomain();
        auto engine = std::make_unique<DrivenEngine>();
        // The plain pointer is taken before the engine moves into the manager, which owns it from
        // then on. It is valid only as long as `sdk` lives.
        driven = engine.get();
        sdk = std::make_unique<TunnelManager>(QStringLiteral("test-secret"), std::move(engine));
        AppManager::shared().isNewConnection = false;
        AppManager::shared().isChannelPopupShowing = false;
        // "Anonymous" is the manager's word for a location not yet known; with it the screen shows
        // "FETCHING LOCATION".
        AppManager::shared().afterConnectionCountry = GatedText::name(QStringLiteral("Anonymous"));

        screen = new ConnectedViewController(clock, catalogue);
        screen->setSdkProvider([this] { return sdk.get(); });
        // Asking for the view loads it here, before any test body runs. The screen is therefore
        // loaded but has not appeared until the host window is shown.
        host.setCentralWidget(screen->view());
        host.resize(640, 560);
    }

    // The window is hidden first, so that the screen leaves while it still exists. The screen is
    // deleted before the fixture's members go, because it was given the clock and the catalogue
    // and its provider reads `sdk`.
    void TearDown() override {
        host.hide();
        delete screen;
        UserDefaults::standard().removePersistentDomain();
    }

    // A new connection made at that time (one that is up ends first).
    void connectSdk(const QDateTime& connectedAt) {
        // A second connection in one test must first drop the old one and wait until the manager
        // has taken that in. Otherwise the wait below would succeed at once on the old Connected
        // state.
        if (sdk->getCurrentVPNStatus() == TunnelStatus::Connected) {
            driven->dropped();
            ASSERT_TRUE(TestSupport::waitUntil(
                [&] { return sdk->getCurrentVPNStatus() != TunnelStatus::Connected; }));
        }
        driven->connectAt(connectedAt);
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return sdk->getCurrentVPNStatus() == TunnelStatus::Connected; }));
    }

    // Shows the screen and waits until its appearance has run (which hides the clock's digits
    // until the first tick).
    void appear() {
        // The digits are shown by hand so that their hiding can be seen. After an earlier
        // appearance without a tick they would still be hidden, and the wait would end before the
        // new appearance had run.
        screen->timerViewBox()->show();
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return screen->timerViewBox()->isHidden(); }))
            << "the screen did not appear";
    }

    // Account 42, with smart connect as its choice, on a new connection: the screen appears with
    // its "did it work?" panel, and "No" is pressed. The main content's switches go to `phases`
    // until the test ends.
    void pressNoOnANewConnection(QList<ConnectionPhase>& phases) {
        // The handler keeps a reference to the caller's list, so the caller must clear the handler
        // before that list goes out of scope.
        MainScreenSwitch::setHandler([&phases](ConnectionPhase phase) { phases.append(phase); });
        UserDefaults::standard().set(QStringLiteral("iClientId"), 42);
        // The automatic choice is what the later dial turns into "Smart Connect".
        DefaultsKeys::selectedCountryAutomatic.set(true);
        connectSdk(clock.now());
        // Must be set before appear(): the appearance reads the flag, shows the panel and clears
        // the flag again.
        AppManager::shared().isNewConnection = true;
        appear();
        screen->didItWorkNoBtn()->click();
    }

    // Reads the three digit labels, whose texts stay in place when the clock stops. The separate
    // lblConnectedCounter is reset to the stopped text instead.
    QString clockText() const {
        return screen->lblCounterHours()->text() + QLatin1Char(':') + screen->lblCounterMinutes()->text() +
               QLatin1Char(':') + screen->lblCounterSeconds()->text();
    }

    // The order of these members matters: the catalogue is built on the writer and the writer on
    // the store, and they are destroyed in reverse.
    ManualClock clock;
    StoreTestSupport::TemporaryStore store;
    DataBaseManagar writer = store.writer();
    DataBaseFetchRequestManegar catalogue{writer};
    DrivenEngine* driven = nullptr;
    std::unique_ptr<TunnelManager> sdk;
    QMainWindow host;
    ConnectedViewController* screen = nullptr;
};

// Whole days drop out and the remainder is read as a time of day: 90,061 is 86,400 + 3,661, hence
// 01:01:01. A negative span wraps back into the day before, so -1 gives 23:59:59. For 1e12 the
// remainder is 6,400 seconds, which is 01:46:40. Fractions are cut, not rounded.
TEST(ConnectedClockTextTest, ElapsedSecondsReadAsTheTimeOfDayInGmt) {
    const std::vector<std::pair<double, const char*>> cases{
        {0, "00:00:00"},      {0.999, "00:00:00"},  {59, "00:00:59"},     {3'600, "01:00:00"},
        {86'399, "23:59:59"}, {86'400, "00:00:00"}, {90'000, "01:00:00"}, {90'061, "01:01:01"},
        {-1, "23:59:59"},     {1e12, "01:46:40"}, // whole days of a very long span drop out
    };
    for (const auto& [elapsed, text] : cases) {
        EXPECT_EQ(connectedClockText(elapsed), QString::fromLatin1(text)) << elapsed;
    }
}

TEST_F(ConnectedScreenTest, FirstAppearanceAfterConnectingCountsFromTheAppearance) {
    // The SDK's time lies 500 seconds back on purpose. Had the clock counted from it, the first
    // tick would read 00:08:21 and not 00:00:01.
    connectSdk(clock.now().addSecs(-500));
    ASSERT_TRUE(screen->isViewLoaded());
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("App_IsConnectionMadeInThisSession")))
        << "a loaded screen is no connection";
    appear();
    EXPECT_EQ(UserDefaults::standard().object(QStringLiteral("App_IsConnectionMadeInThisSession")),
              QVariant(true));
    // This stored flag is what makes a later appearance count from the SDK's connected time
    // instead of starting at zero.
    EXPECT_TRUE(DefaultsKeys::isTimerRunning.isTrue());
    EXPECT_TRUE(screen->isClockTicking());
    EXPECT_TRUE(screen->timerViewBox()->isHidden()) << "the first tick shows the digits";

    // Ticks come once a second on the manual clock, and the first of them also brings the digits
    // back.
    clock.advance(1000);
    EXPECT_FALSE(screen->timerViewBox()->isHidden());
    EXPECT_EQ(clockText(), QStringLiteral("00:00:01"));
    EXPECT_EQ(screen->lblConnectedCounter()->text(), QStringLiteral("00:00:01"));
    clock.advance(1000);
    EXPECT_EQ(clockText(), QStringLiteral("00:00:02"));
}

TEST_F(ConnectedScreenTest, LaterAppearancesCountFromTheSdksConnectedTime) {
    // The first tick comes one second after the appearance.
    const std::vector<std::pair<qint64, const char*>> cases{
        {59, "00:00:59"}, {3'600, "01:00:00"}, {90'061, "01:01:01"}, {25 * 3'600, "01:00:00"}};
    for (const auto& [elapsed, text] : cases) {
        SCOPED_TRACE(text);
        host.hide();
        // The connection is made one second younger than the expected reading, because the first
        // tick adds that second. For 59 the connected time lies 58 seconds back, and the tick then
        // reads 00:00:59.
        connectSdk(clock.now().addSecs(1 - elapsed));
        // Stands for an earlier appearance that had started the clock. Without it this would count
        // as a first appearance and read 00:00:01 in each case.
        DefaultsKeys::isTimerRunning.set(true);
        appear();
        clock.advance(1000);
        EXPECT_EQ(clockText(), QString::fromLatin1(text));
    }
}

TEST_F(ConnectedScreenTest, LeavingTheScreenStopsTheClock) {
    connectSdk(clock.now());
    appear();
    clock.advance(3000);
    ASSERT_EQ(clockText(), QStringLiteral("00:00:03"));

    host.hide();
    // Leaving is waited for, since the clock is not promised to have stopped by the time hide()
    // returns.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen->isClockTicking(); }));
    EXPECT_EQ(screen->lblConnectedCounter()->text(), kStoppedClockText);
    EXPECT_TRUE(screen->lblConnectedCounter()->isHidden());
    clock.advance(5000);
    EXPECT_EQ(clockText(), QStringLiteral("00:00:03")) << "no tick while away";
    EXPECT_TRUE(DefaultsKeys::isTimerRunning.isTrue()) << "the stored flag is left as it was";

    // Back on screen: counted from the SDK's connected time again.
    appear();
    clock.advance(1000);
    // Three seconds before leaving, five away and one for the first tick after the return make
    // nine, so the time away is counted although no tick ran in it.
    EXPECT_EQ(clockText(), QStringLiteral("00:00:09"));
}

TEST_F(ConnectedScreenTest, NoClockWhileTheSdkIsNotConnected) {
    appear();
    EXPECT_FALSE(screen->isClockTicking());
    // The flag must be stored as false and not merely be absent, so the type is checked before the
    // value.
    EXPECT_TRUE(DefaultsKeys::isTimerRunning.holdsBool());
    EXPECT_FALSE(DefaultsKeys::isTimerRunning.value());
    clock.advance(2000);
    EXPECT_TRUE(screen->timerViewBox()->isHidden());
}

TEST_F(ConnectedScreenTest, DigitLabelsSlideWhenTheirNextValueIsDue) {
    // With the connection 57 seconds old, the first tick reads 58 and the second 59.
    connectSdk(clock.now().addSecs(-57));
    DefaultsKeys::isTimerRunning.set(true);
    appear();
    clock.advance(1000); // 00:00:58
    EXPECT_NE(SlideIn::transitionOf(screen->lblCounterSeconds()), nullptr);
    EXPECT_EQ(SlideIn::transitionOf(screen->lblCounterMinutes()), nullptr);
    clock.advance(1000); // 00:00:59
    // At 00:00:59 the next second changes the minutes, so their label slides already now, one
    // second early. The hours label has no slide, as its next value is still far off.
    EXPECT_NE(SlideIn::transitionOf(screen->lblCounterMinutes()), nullptr);
    EXPECT_EQ(SlideIn::transitionOf(screen->lblCounterHours()), nullptr);
}

TEST_F(ConnectedScreenTest, OnlyTheLocalKillLauncherNotificationPausesTheClock) {
    connectSdk(clock.now());
    appear();
    // Taken while the clock runs, to be compared at the end with the date that the pause stores.
    const QDateTime start = *screen->startDate();

    // The session-wide notification is the launcher's: the clock goes on.
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    DistributedNotificationCenter sessionCenter(bus);
    bool heard = false;
    ASSERT_TRUE(
        sessionCenter.addObserver(QStringLiteral("killLauncher"), [&](const QString&) { heard = true; }));
    ASSERT_TRUE(sessionCenter.post(QStringLiteral("killLauncher"), QStringLiteral("com.tarvo.mac")));
    // The test's own observer shows that the message has gone round the session bus. Only then
    // does a clock that still ticks prove that the screen ignored it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return heard; }));
    EXPECT_TRUE(screen->isClockTicking());
    EXPECT_FALSE(DefaultsKeys::timerStartDate.isStored());

    // The same name posted inside the process reaches the screen before post() returns, so the
    // checks follow without a wait.
    NotificationCenter::defaultCenter().post(QStringLiteral("killLauncher"));
    EXPECT_FALSE(screen->isClockTicking());
    EXPECT_EQ(screen->lblConnectedCounter()->text(), kStoppedClockText);
    // A pause keeps the start date of the running clock in the defaults, whereas leaving the
    // screen is only seen to stop it.
    EXPECT_EQ(DefaultsKeys::timerStartDate.object().toDateTime(), start);
}

TEST_F(ConnectedScreenTest, TrafficFromTheSdksWorkerThreadIsShownOnTheMainThread) {
    connectSdk(clock.now());
    appear();
    std::optional<DataTransmission> posted;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, kStateListenerObserverNotification,
                                                    [&](const Notification& n) {
                                                        // The totals must be posted on the application's
                                                        // main thread, although the samples below come from
                                                        // a worker.
                                                        EXPECT_EQ(QThread::currentThread(), qApp->thread());
                                                        posted = DataTransmission::fromVariant(n.object);
                                                    });
    const QString before = screen->uploadUsage()->title();

    std::thread worker([this] {
        // The two samples are running counts: 1 MiB received and 256 KiB sent, then 9 MiB and 1.5
        // MiB.
        driven->packets(quint64(1) << 20, quint64(1) << 18);
        driven->packets(quint64(9) << 20, quint64(3) << 19);
    });
    // The main thread is blocked here and has handled no events since the samples, so a changed
    // title could only have been set by the worker itself.
    worker.join();
    EXPECT_EQ(screen->uploadUsage()->title(), before) << "touched from the worker thread";

    // Totals with nothing received are passed over, so the comparison below is made on a sample
    // with real traffic.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return posted && posted->bitsIn > 0; }));
    // The formatter takes the received count first but returns the sent text first. Swapping
    // either order would exchange the two titles.
    const auto [sent, received] = formatTransferredBytes(posted->bitsIn, posted->bitsOut);
    EXPECT_EQ(screen->uploadUsage()->title(), sent);
    EXPECT_EQ(screen->downloadUsage()->title(), received);
    EXPECT_FALSE(screen->uploadUsage()->isEnabled());
}

TEST_F(ConnectedScreenTest, TotalsPostedOffTheMainThreadAreHandedToIt) {
    appear();
    const QString before = screen->downloadUsage()->title();
    std::thread worker([] {
        // The first value is the received count and the second the sent one: 5 << 20 bytes read as
        // "5 MB" on the download title, and 3 << 10 as "3 KB" on the upload title.
        NotificationCenter::defaultCenter().post(kStateListenerObserverNotification,
                                                 QVariant::fromValue(DataTransmission{5 << 20, 3 << 10}));
    });
    worker.join();
    EXPECT_EQ(screen->downloadUsage()->title(), before);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return screen->downloadUsage()->title() == QStringLiteral("5 MB"); }));
    EXPECT_EQ(screen->uploadUsage()->title(), QStringLiteral("3 KB"));

    // Anything but totals is ignored.
    NotificationCenter::defaultCenter().post(kStateListenerObserverNotification, QStringLiteral("7 MB"));
    EXPECT_EQ(screen->downloadUsage()->title(), QStringLiteral("5 MB"));
}

TEST_F(ConnectedScreenTest, DidItWorkPanelComesOncePerNewConnection) {
    // Analytics events raised by the panel are dropped for this test; the sink is put back to an
    // empty one at the end.
    MixpanelManager::shared().setSink([](const QString&, const QVariantMap&) {});
    connectSdk(clock.now());
    AppManager::shared().isNewConnection = true;
    appear();
    // At 30 the panel stands in view, at -100 it is moved out. The value changes at once on an
    // answer, while the widget is hidden only later, which is why the hiding is waited for.
    EXPECT_EQ(screen->didItWorkBottomConstraint(), 30);
    EXPECT_TRUE(screen->didWorkView()->isVisible());
    EXPECT_EQ(AppManager::shared().isNewConnection, false);

    screen->didItWorkYesBtn()->click();
    EXPECT_EQ(screen->didItWorkBottomConstraint(), -100);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen->didWorkView()->isHidden(); }));

    // Back on screen with the same connection: no panel.
    host.hide();
    appear();
    EXPECT_EQ(screen->didItWorkBottomConstraint(), -100);
    EXPECT_TRUE(screen->didWorkView()->isHidden());

    // The next connection asks again.
    host.hide();
    // The flag alone brings the panel back; the SDK's connection is still the first one.
    AppManager::shared().isNewConnection = true;
    appear();
    EXPECT_EQ(screen->didItWorkBottomConstraint(), 30);
    MixpanelManager::shared().setSink({});
}

TEST_F(ConnectedScreenTest, NoDisconnectsAndDialsTheStoredChoiceASecondLater) {
    QList<ConnectionPhase> phases;
    pressNoOnANewConnection(phases);
    // The disconnect goes out with the click, while the dial waits for the clock: nothing at 999
    // ms, exactly one switch to Connecting at 1,000 ms.
    EXPECT_EQ(driven->disconnects, 1);
    clock.advance(999);
    EXPECT_TRUE(phases.isEmpty());
    clock.advance(1);
    EXPECT_EQ(phases, QList<ConnectionPhase>{ConnectionPhase::Connecting});
    EXPECT_EQ(AppManager::shared().connectionObject.selectedServerType, QStringLiteral("Smart Connect"));
    // Cleared before `phases` goes away, as the handler refers to it.
    MainScreenSwitch::setHandler({});
}

// The dial a second after "No" is for the account signed in then: a sign-out meanwhile ends it, even
// when another account (with a stored choice) has signed in by the time it is due.
TEST_F(ConnectedScreenTest, NoFollowedByASignOutDialsNothing) {
    QList<ConnectionPhase> phases;
    pressNoOnANewConnection(phases);
    // The session ends after the click but before the second has passed, so the dial is already
    // pending when the account goes.
    AccountSession::end();
    clock.advance(1000);
    EXPECT_TRUE(phases.isEmpty());
    MainScreenSwitch::setHandler({});
}

TEST_F(ConnectedScreenTest, LocationFollowsTheChoice) {
    connectSdk(clock.now());
    AppManager& manager = AppManager::shared();
    manager.afterConnectionCountry = GatedText::name(QStringLiteral("Germany"));
    manager.afterConnectionIso = GatedText::name(QStringLiteral("DE"));
    DefaultsKeys::ipAddressValue.set(GatedText::address(u"203.0.113.10"));
    struct Case {
        const char* what;
        QVariantMap stored;
        const char* location;
        const char* icon;
    };
    // The automatic choice wins over the country the manager holds. The channel's icon address is
    // a local file, so the placeholder shows in its place. For a plain country the ISO code "DE"
    // gives the icon name "de".
    const std::vector<Case> cases{
        {"automatic, even after the SDK named a country",
         {{"selected_country_automatic", true}},
         "Automatic",
         "ic_globe"},
        {"a channel",
         {{"selected_country_automatic", false},
          {"selected_server_type", "Channel"},
          {"selected_channel_name", "Tube"},
          {"selected_channel_flag", "file:///etc/passwd"}},
         "Tube",
         "channels_placeholder"},
        {"a country", {{"selected_country_automatic", false}}, "Germany", "de"},
    };
    appear(); // the location was reported before the screen came up
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the keys of the case before, so none can decide this one. It clears the address
        // as well, which is why that is stored again.
        UserDefaults::standard().removePersistentDomain();
        DefaultsKeys::ipAddressValue.set(GatedText::address(u"203.0.113.10"));
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it) {
            UserDefaults::standard().set(it.key(), it.value());
        }
        NotificationCenter::defaultCenter().post(QStringLiteral("UPDATE_LOCATION_IP_ADDRESS"));
        EXPECT_EQ(screen->lblYourLocation()->text(), QString::fromLatin1(c.location));
        EXPECT_EQ(screen->countryIconName(), QString::fromLatin1(c.icon));
        EXPECT_EQ(screen->IPAddressLabel()->text(), QStringLiteral("203.0.113.10"));
    }
    DefaultsKeys::ipAddressValue.remove();
    // Called directly, since removing the value posts nothing by itself in this test; a missing
    // address shows as dashes.
    screen->updateIPAddress();
    EXPECT_EQ(screen->IPAddressLabel()->text(), QStringLiteral("---.---.---"));
}

TEST_F(ConnectedScreenTest, AChannelIconIsFetchedAfreshWhileTheKeptOneShows) {
    RawHttpServer server;
    // The responder reads this colour at each request, so changing it later changes what the same
    // address serves.
    QColor served = Qt::red;
    server.setResponder([&](const RawRequest&) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(served);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return RawHttpServer::Answer{"HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                         QByteArray::number(png.size()) + "\r\n\r\n" + png,
                                     true};
    });
    connectSdk(clock.now());
    appear();
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(QStringLiteral("selected_country_automatic"), false);
    defaults.set(QStringLiteral("selected_server_type"), QStringLiteral("Channel"));
    defaults.set(QStringLiteral("selected_channel_name"), QStringLiteral("Tube"));
    defaults.set(QStringLiteral("selected_channel_flag"), server.origin() + QStringLiteral("/tube.png"));
    // Samples a pixel well inside the icon, away from its edges; the colour tells which copy is on
    // screen.
    auto shown = [&] { return screen->countryIcon()->pixmap().toImage().pixelColor(4, 4); };

    NotificationCenter::defaultCenter().post(QStringLiteral("UPDATE_LOCATION_IP_ADDRESS"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown() == QColor(Qt::red); }));
    EXPECT_EQ(server.requests().size(), 1);

    served = Qt::blue;
    NotificationCenter::defaultCenter().post(QStringLiteral("UPDATE_LOCATION_IP_ADDRESS"));
    // Checked right after the post, before any events are handled: the fresh copy cannot have
    // arrived yet, so the picture seen is the one kept from the first fetch.
    EXPECT_EQ(shown(), QColor(Qt::red)) << "the kept icon, not the placeholder, while the fresh one comes";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown() == QColor(Qt::blue); }))
        << "no fresh copy was asked for";
    // One request for each notification: the kept copy fills the gap but does not replace the
    // fetch.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(screen->countryIconName(), server.origin() + QStringLiteral("/tube.png"));
}

TEST_F(ConnectedScreenTest, ContainersAnswerButtonsAndPanelHaveTheirLooks) {
    connectSdk(clock.now());
    appear();
    ContainerLooks::expectRoundedToAFifthOfItsHeight(
        screen->view()->findChild<QWidget*>(QStringLiteral("automaticButtonContainer")), Qt::white);
    ContainerLooks::expectRoundedToAFifthOfItsHeight(
        screen->view()->findChild<QWidget*>(QStringLiteral("actionButtonContainer")),
        QColor::fromRgbF(0.137f, 0.576f, 0.886f));

    ContainerLooks::expectLightGreyShadowLeftAndDown(
        screen->view()->findChild<QWidget*>(QStringLiteral("actionButtonContainer")));

    // "No": a 1-pixel light grey line around a button rounded to half its height.
    TRButton* no = screen->didItWorkNoBtn();
    // Drawn over magenta, a pixel the button leaves unpainted stays magenta and cannot pass for
    // the grey line.
    const QImage drawn = ContainerLooks::drawnOverMagenta(no);
    const QColor border(201, 201, 201);
    // The middles of the left, right, top and bottom edges, where the rounding does not reach.
    for (const QPoint& edge : {QPoint(0, no->height() / 2), QPoint(no->width() - 1, no->height() / 2),
                               QPoint(no->width() / 2, 0), QPoint(no->width() / 2, no->height() - 1)}) {
        EXPECT_TRUE(ContainerLooks::nearly(drawn.pixelColor(edge), border))
            << edge.x() << "," << edge.y() << ": " << drawn.pixelColor(edge).name().toStdString();
    }
    EXPECT_FALSE(ContainerLooks::nearly(drawn.pixelColor(0, 0), border)) << "the corners are rounded";
    EXPECT_FALSE(ContainerLooks::nearly(drawn.pixelColor(no->width() / 2, 3), border)) << "only a line";

    // The panel: a faint black shadow of radius 1 falling below it.
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(screen->didWorkView()->graphicsEffect());
    ASSERT_TRUE(shadow);
    // An alpha of 51 out of 255 is a fifth of full black.
    EXPECT_EQ(shadow->color(), QColor(0, 0, 0, 51));
    EXPECT_EQ(shadow->blurRadius(), 1);
    EXPECT_EQ(shadow->offset(), QPointF(0, 2));
    host.hide();
    appear();
    // The same effect object must still be there, so an appearance does not build the shadow anew.
    EXPECT_EQ(screen->didWorkView()->graphicsEffect(), shadow) << "kept across appearances";
}

// "Yes" and "No" are rounded to half the height they have, whatever height that is.
TEST_F(ConnectedScreenTest, TheAnswersAreRoundedToHalfTheirHeightAlsoAfterAResize) {
    connectSdk(clock.now());
    appear();
    for (TRButton* answer : {screen->didItWorkYesBtn(), screen->didItWorkNoBtn()}) {
        SCOPED_TRACE(answer->text().toStdString());
        {
            SCOPED_TRACE("as laid out");
            ContainerLooks::expectRoundedToHalfItsHeight(answer);
        }
        // The expected radii follow the height alone: 24, 18 and 30 for these three sizes.
        for (const QSize& size : {QSize(96, 48), QSize(80, 36), QSize(120, 60)}) {
            SCOPED_TRACE(size.height());
            answer->resize(size);
            ContainerLooks::expectRoundedToHalfItsHeight(answer);
        }
    }
}

TEST_F(ConnectedScreenTest, ALocationReportedBeforeTheAppearanceIsShown) {
    connectSdk(clock.now());
    AppManager::shared().afterConnectionCountry = GatedText::name(QStringLiteral("Netherlands"));
    AppManager::shared().afterConnectionIso = GatedText::name(QStringLiteral("nl"));
    DefaultsKeys::ipAddressValue.set(GatedText::address(u"203.0.113.10"));
    // No notification is posted after the values are set, so the appearance itself has to read
    // them.
    appear();
    EXPECT_EQ(screen->lblYourLocation()->text(), QStringLiteral("Netherlands"));
    EXPECT_EQ(screen->IPAddressLabel()->text(), QStringLiteral("203.0.113.10"));

    // After a disconnect the manager forgets the location: the next connection's screen waits.
    AppManager::shared().afterConnectionCountry = GatedText::name(QStringLiteral("Anonymous"));
    host.hide();
    appear();
    EXPECT_EQ(screen->lblYourLocation()->text(), QStringLiteral("FETCHING LOCATION"));
    // The test leaves the old address in the defaults, yet it must not be shown: without a known
    // location the address label shows dashes too.
    EXPECT_EQ(screen->IPAddressLabel()->text(), QStringLiteral("---.---.---"));
}

TEST_F(ConnectedScreenTest, ShowMyIpOpensOnlyWebAddresses) {
    QList<QUrl> opened;
    // The opener takes the place of the real one, so no browser starts, and records each address
    // the screen lets through.
    WebLink::setOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    appear();
    const std::vector<std::pair<const char*, bool>> cases{{"https://web.example.net/ip?x=1", true},
                                                          {"http://127.0.0.1:8787/web/ip", true},
                                                          {"file:///etc/passwd", false},
                                                          {"javascript:alert(1)", false},
                                                          {"", false}};
    for (const auto& [address, opens] : cases) {
        SCOPED_TRACE(address);
        opened.clear();
        // The address is imported anew before each click while the screen stays up, so the click
        // has to read the catalogue as it is then.
        importCatalogue(writer, {{"external_link", QVariantMap{{"ip_to_location_url", address}}}});
        screen->showMyIpButton()->click();
        // Ends the test on a mismatch, because first() below needs an entry in the list.
        ASSERT_EQ(opened.size(), opens ? 1 : 0);
        if (opens) {
            EXPECT_EQ(opened.first(), QUrl(QString::fromLatin1(address)));
        }
    }
    WebLink::setOpener({});
}

TEST_F(ConnectedScreenTest, AClickDisconnectsOnceUnlessTheChannelPromptIsOpen) {
    connectSdk(clock.now());
    appear();
    // A click under the open prompt is ignored but not used up: the next one, after the prompt
    // closes, still disconnects.
    AppManager::shared().isChannelPopupShowing = true;
    emit screen->buttonConnectedView()->clicked();
    EXPECT_EQ(driven->disconnects, 0);

    AppManager::shared().isChannelPopupShowing = false;
    emit screen->buttonConnectedView()->clicked();
    emit screen->buttonConnectedView()->clicked();
    // The engine reports no disconnect, so the manager still says Connected at the second click.
    // It is the screen that lets only one through.
    EXPECT_EQ(driven->disconnects, 1);

    // The next appearance installs the click again, once.
    host.hide();
    appear();
    emit screen->buttonConnectedView()->clicked();
    // Two and not three: a second appearance must not leave two handlers on the button.
    EXPECT_EQ(driven->disconnects, 2);
}

TEST_F(ConnectedScreenTest, ConnectedButtonIsReachableByAssistiveTechnology) {
    appear();
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(screen->buttonConnectedView());
    ASSERT_NE(button, nullptr);
    // The button is not a plain text button to assistive technology unless it gives a name and a
    // press action, so both are checked; the name says what a press does.
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Disconnect"));
    ASSERT_NE(button->actionInterface(), nullptr);
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

} // namespace
