// What a screen reader hears of the real program, on a display of its own against devserver, as the
// accessibility bus (AT-SPI) carries it, never in-process: where the keyboard is after the side
// menu chose a screen, an alert and what is behind it, the update and cut-off notices as they come,
// and the request-a-channel form's banner each time it tells a message.
#include "AtspiBus.h"
#include "DevServerProcess.h"
#include "TarvoProcess.h"
#include "VirtualDisplay.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

// AT-SPI's names of the roles the tests meet.
const QString kRow = QStringLiteral("list item");
const QString kPageTab = QStringLiteral("page tab");
const QString kAlert = QStringLiteral("alert message");
const QString kLabel = QStringLiteral("label");

// What the program writes each time it shows a main content.
const QString kMainContentShown = QStringLiteral("main content shown");

// The notices' texts, as the program shows them.
const QString kUpdateTitle = QStringLiteral("Update Available");
const QString kCutOffTitle = QStringLiteral("Tarvo is Now Powered by Zemvora!");
const QString kCutOffText = QStringLiteral(
    "Get enhanced security and a wider range of features with your current Tarvo subscription.");

class HeardOnTheBusTest : public testing::Test {
protected:
    void TearDown() override { ASSERT_NO_FATAL_FAILURE(quit()); }

    // devserver, with the arguments given, and a copy of the bundle pointed at it.
    void startDevServer(const QStringList& arguments = {}) {
        ASSERT_TRUE(server.start(
            QStringList{QStringLiteral("--demo-account"), bundleDir.path() + QStringLiteral("/demo.json")} +
            arguments));
        bundle = TarvoProcess::copyBundle(bundleDir, server.primaryPort(), server.secondaryPort());
        ASSERT_FALSE(bundle.isEmpty());
        ASSERT_TRUE(display.start());
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(bus.start(session.address(), display.name()));
        client = std::make_unique<Atspi::Client>(bus);
        // Asked for before the program joins: the bridge sends only the events somebody asked for.
        client->listen();
    }

    // The program started (again, in the same home) and joined the bus.
    void launch() {
        tarvo = std::make_unique<TarvoProcess::Run>();
        ASSERT_TRUE(tarvo->start(bundle, home.path(), session.address(),
                                 Atspi::Bus::joiningEnvironment(display.name())));
        const auto application = client->waitForApplication(QStringLiteral("Tarvo"));
        ASSERT_TRUE(application) << qPrintable(tarvo->output());
        root = *application;
    }
    void quit() {
        if (tarvo && tarvo->process().state() != QProcess::NotRunning) {
            EXPECT_TRUE(tarvo->signalAndWait(SIGTERM)) << qPrintable(tarvo->output());
        }
        tarvo.reset();
    }

    // Every object below the object that a user can see, depth first, as a screen reader's user
    // meets them: what is not showing is not walked into.
    QList<Atspi::Object> shownBelow(const Atspi::Object& object) const {
        QList<Atspi::Object> found;
        for (const Atspi::Object& child : client->children(object)) {
            if (client->hasState(child, Atspi::State::Showing)) {
                found.append(child);
                found += shownBelow(child);
            }
        }
        return found;
    }
    // The first object on show of that name (and role, where one is named), once there is one.
    Atspi::Object shown(const QString& name, const QString& roleName = {}) {
        std::optional<Atspi::Object> found;
        const bool there = TestSupport::waitUntil(
            [&] {
                for (const Atspi::Object& object : shownBelow(root)) {
                    if (client->name(object) == name &&
                        (roleName.isEmpty() || client->roleName(object) == roleName)) {
                        found = object;
                        return true;
                    }
                }
                return false;
            },
            "an object on show named " + name.toStdString());
        EXPECT_TRUE(there);
        return found.value_or(Atspi::Object());
    }
    // Presses it once it offers to be pressed (nothing is while a screen slides over another).
    void press(const QString& name, const QString& roleName = {}) {
        const Atspi::Object object = shown(name, roleName);
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return client->actionNames(object).contains(QStringLiteral("Press")); },
            name.toStdString() + " to offer to be pressed"));
        ASSERT_TRUE(client->doAction(object, QStringLiteral("Press")));
    }

    // Signs in with devserver's demo account from the Account row's Login, as a screen reader's user
    // does; the main content that follows then shows the account with its Logout.
    void signIn() {
        QFile file(bundleDir.path() + QStringLiteral("/demo.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject demo = QJsonDocument::fromJson(file.readAll()).object();
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Account"), kRow));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Login")));
        ASSERT_TRUE(client->setTextContents(shown(QStringLiteral("Email or Username")),
                                            demo.value(QStringLiteral("email")).toString()));
        ASSERT_TRUE(client->setTextContents(shown(QStringLiteral("Password")),
                                            demo.value(QStringLiteral("password")).toString()));
        const qsizetype contents = tarvo->output().count(kMainContentShown);
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Sign In"), QStringLiteral("push button")));
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return tarvo->output().count(kMainContentShown) > contents; },
                                   "the signed-in main content"))
            << qPrintable(tarvo->output());
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Account"), kRow));
        shown(QStringLiteral("Logout"));
    }

    // The object an event came from, as "name (role)".
    QString described(const Atspi::Object& object) const {
        return client->name(object) + QStringLiteral(" (") + client->roleName(object) + QStringLiteral(")");
    }
    // The objects the focus was told on since the events were last cleared, in order.
    QStringList focusTold() const {
        QStringList told;
        for (const Atspi::Event& event : client->events()) {
            if (event.member == QLatin1String("StateChanged") && event.detail == QLatin1String("focused") &&
                event.detail1 == 1) {
                told.append(described(event.source));
            }
        }
        return told;
    }
    // An alert of that name showed (object:state-changed:showing, which screen readers speak for an
    // alert) since the events were last cleared; answers it.
    std::optional<Atspi::Object> alertShowed(const QString& name) {
        const auto event = client->waitForEvent([&](const Atspi::Event& told) {
            return told.member == QLatin1String("StateChanged") && told.detail == QLatin1String("showing") &&
                   told.detail1 == 1 && client->roleName(told.source) == kAlert &&
                   client->name(told.source) == name;
        });
        return event ? std::optional<Atspi::Object>(event->source) : std::nullopt;
    }

    QTemporaryDir bundleDir;
    QTemporaryDir home;
    DevServerProcess server;
    QString bundle;
    VirtualDisplay display;
    TarvoProcess::PrivateBus session;
    Atspi::Bus bus;
    std::unique_ptr<Atspi::Client> client;
    std::unique_ptr<TarvoProcess::Run> tarvo;
    Atspi::Object root;
};

// The side menu chooses Settings, then Help, with the keyboard on the screen that goes: the focus
// told names where the keyboard is, the first segment of the new screen, not the row of segments.
TEST_F(HeardOnTheBusTest, TheFocusToldAfterAScreenChangeNamesTheSegmentTheKeyboardIsOn) {
    ASSERT_NO_FATAL_FAILURE(startDevServer());
    ASSERT_NO_FATAL_FAILURE(launch());
    const Atspi::Object first = shown(QStringLiteral("Automatic"));
    ASSERT_TRUE(client->grabFocus(first));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return client->hasState(first, Atspi::State::Focused); }));
    struct Screen {
        const char* row;
        const char* segment;
    };
    for (const Screen& screen : {Screen{"Settings", "General"}, Screen{"Help", "FAQ"}}) {
        SCOPED_TRACE(screen.row);
        client->clearEvents();
        ASSERT_NO_FATAL_FAILURE(press(QString::fromLatin1(screen.row), kRow));
        const QString segment =
            QString::fromLatin1(screen.segment) + QStringLiteral(" (") + kPageTab + QStringLiteral(")");
        EXPECT_TRUE(TestSupport::waitUntil([&] { return focusTold().contains(segment); }))
            << "the focus was told on " << qPrintable(focusTold().join(QStringLiteral(", ")));
        // Everything the program did before it answers has come: the segment is the last focus told.
        EXPECT_FALSE(client->name(root).isEmpty());
        ASSERT_TRUE(TestSupport::processQueuedWork());
        EXPECT_EQ(focusTold().value(focusTold().size() - 1), segment);
    }
}

// An alert comes as a screen reader hears one (an alert that shows, by its title and message);
// behind it no control of the window reads as focusable, as none takes an action.
TEST_F(HeardOnTheBusTest, AnAlertIsHeardAndBehindItNoControlReadsAsFocusable) {
    ASSERT_NO_FATAL_FAILURE(startDevServer());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Settings"), kRow));
    QList<Atspi::Object> windows = client->children(root);
    ASSERT_EQ(windows.size(), 1);
    const Atspi::Object window = windows.first();
    EXPECT_FALSE(shownBelow(window).isEmpty());
    client->clearEvents();
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Clear Preferences")));
    const auto alert = alertShowed(QStringLiteral("Clear Preferences"));
    ASSERT_TRUE(alert) << "the alert was not heard";
    EXPECT_EQ(client->description(*alert),
              QStringLiteral("Are you sure you want to clear your preferences?"));

    QStringList focusable;
    for (const Atspi::Object& object : shownBelow(window)) {
        // (A label whose text a click selects keeps the toolkit's state: text to read, no control.)
        if (client->roleName(object) != kLabel && (client->hasState(object, Atspi::State::Focusable) ||
                                                   client->hasState(object, Atspi::State::Focused))) {
            focusable.append(described(object));
        }
    }
    EXPECT_EQ(focusable, QStringList());
}

// The update notice and the cut-off notice, as they come at a start: each an alert that shows,
// named by its title and described by its text as a sighted user reads it.
TEST_F(HeardOnTheBusTest, TheUpdateAndCutOffNoticesAreHeardAsAlertsWithTheirText) {
    ASSERT_NO_FATAL_FAILURE(startDevServer({QStringLiteral("--update-notice"), QStringLiteral("mandatory")}));
    ASSERT_TRUE(server.control(
        {{"account", QJsonObject{{"cutOff", QJsonObject{
                                                {"pre_cutoff_datetime", "2000-01-01 00:00:00"},
                                                {"post_cutoff_datetime", "2099-01-01 00:00:00"},
                                            }}}}}));
    // The first start stores what the back end says; the next one shows both notices as it starts.
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(tarvo->waitForOutput(kMainContentShown)) << qPrintable(tarvo->output());
    ASSERT_NO_FATAL_FAILURE(quit());
    client->clearEvents();
    ASSERT_NO_FATAL_FAILURE(launch());

    const auto update = alertShowed(kUpdateTitle);
    ASSERT_TRUE(update) << "the update notice was not heard";
    const Atspi::Object details = shown(QStringLiteral("Update details"));
    EXPECT_FALSE(client->text(details).isEmpty());
    EXPECT_EQ(client->description(*update), client->text(details));

    const auto cutOff = alertShowed(kCutOffTitle);
    ASSERT_TRUE(cutOff) << "the cut-off notice was not heard";
    EXPECT_EQ(client->description(*cutOff), kCutOffText);
}

// The request-a-channel form's banner is heard each time it tells a message: as it comes, told again
// while it is up, and changed while it is up by the peer's refusal (before, the second telling sent
// nothing and the change only a new name).
TEST_F(HeardOnTheBusTest, TheRequestFormsBannerIsHeardEachTimeItTellsAMessage) {
    ASSERT_NO_FATAL_FAILURE(startDevServer());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Streaming"), kRow));
    // The tile after the channels, scrolled out of view.
    const Atspi::Object grid = shown(QStringLiteral("Channels"), QStringLiteral("list"));
    const QList<Atspi::Object> tiles = client->children(grid);
    ASSERT_FALSE(tiles.isEmpty());
    ASSERT_EQ(client->name(tiles.last()), QStringLiteral("Request Channel"));
    ASSERT_TRUE(client->doAction(tiles.last(), QStringLiteral("Press")));
    const QString emptyFields = QStringLiteral("Please enter the channel name and its location.");
    for (const char* telling : {"as it comes", "told again while it is up"}) {
        SCOPED_TRACE(telling);
        client->clearEvents();
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Done")));
        EXPECT_TRUE(alertShowed(emptyFields)) << "the banner was not heard";
    }
    ASSERT_TRUE(server.control(DevServerProcess::refusingWith(17)));
    ASSERT_TRUE(client->setTextContents(shown(QStringLiteral("Channel Name")), QStringLiteral("Kanal Eins")));
    ASSERT_TRUE(client->setTextContents(shown(QStringLiteral("Location")), QStringLiteral("Berlin")));
    client->clearEvents();
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Done")));
    EXPECT_TRUE(alertShowed(QStringLiteral("Your request could not be sent. Please try again.")))
        << "the refusal was not heard";
}

} // namespace
