// The real program on a display of its own, against devserver, driven and read as a screen reader and
// other programs on the desktop drive and read it: over the accessibility bus (AT-SPI) and the X
// selections, never in-process. A password shown and selected is given up by the display's selection
// when it is hidden and when its screen closes; the closed sign-in screen's objects, asked again by
// the paths they had, answer no password; a clipboard that offers markdown first pastes its plain
// text; a megabyte pasted into a growing field is cut at the field's limit.
#include "AtspiBus.h"
#include "DevServerProcess.h"
#include "TarvoProcess.h"
#include "VirtualDisplay.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// X's key symbols of the keys the tests type.
constexpr quint32 kKeyA = 0x61;
constexpr quint32 kKeyV = 0x76;
constexpr quint32 kControl = 0xffe3;

const QString kPassword = QStringLiteral("Sec-ret9 on the bus");
// The role of the side menu's rows.
const QString kRow = QStringLiteral("list item");

class ScreenEndsOnTheBusTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new DevServerProcess();
        ASSERT_TRUE(server->start());
        bundleDir = new QTemporaryDir();
        bundle = TarvoProcess::copyBundle(*bundleDir, server->primaryPort(), server->secondaryPort());
        ASSERT_FALSE(bundle.isEmpty());
    }
    static void TearDownTestSuite() {
        delete server;
        delete bundleDir;
    }

    void SetUp() override {
        ASSERT_TRUE(display.start());
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(bus.start(session.address(), display.name()));
        ASSERT_TRUE(tarvo.start(bundle, home.path(), session.address(),
                                Atspi::Bus::joiningEnvironment(display.name())));
        client = std::make_unique<Atspi::Client>(bus);
        const auto application = client->waitForApplication(QStringLiteral("Tarvo"));
        ASSERT_TRUE(application) << qPrintable(tarvo.output());
        tarvoRoot = *application;
        // The keys typed go to the main window, once it is up.
        shown(QStringLiteral("Account"), kRow);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return display.focusWindow(QStringLiteral("Tarvo")); }));
        ASSERT_TRUE(client->waitForObject(
            tarvoRoot,
            [&](const Atspi::Object& object) {
                return client->roleName(object) == "frame" && client->hasState(object, Atspi::State::Active);
            },
            Atspi::Client::Walk::ShownOnly));
    }
    void TearDown() override {
        if (tarvo.process().state() != QProcess::NotRunning) {
            EXPECT_TRUE(tarvo.signalAndWait(SIGTERM)) << qPrintable(tarvo.output());
        }
    }

    // The first object on show of that name (and role, where one is named), once there is one.
    Atspi::Object shown(const QString& name, const QString& roleName = {}) {
        const auto found = client->waitForObject(
            tarvoRoot,
            [&](const Atspi::Object& object) {
                return client->name(object) == name &&
                       (roleName.isEmpty() || client->roleName(object) == roleName);
            },
            Atspi::Client::Walk::ShownOnly);
        EXPECT_TRUE(found) << "nothing named " << name.toStdString() << " on show";
        return found.value_or(Atspi::Object());
    }
    // Presses it once it offers to be pressed (nothing is, while a screen slides over another).
    void press(const QString& name, const QString& roleName = {}) {
        const Atspi::Object object = shown(name, roleName);
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return client->actionNames(object).contains(QStringLiteral("Press")); },
            name.toStdString() + " to offer to be pressed"));
        ASSERT_TRUE(client->doAction(object, QStringLiteral("Press")));
    }

    // The sign-in screen, brought up from the Account row as a screen reader's user does.
    void openSignIn() {
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Account"), kRow));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Login")));
        masked = shown(QStringLiteral("Password"));
        account = shown(QStringLiteral("Email or Username"));
    }

    // Shows the password typed and selects the whole of it with the keyboard, as the toolkit puts a
    // selection on the display.
    void showAndSelectThePassword() {
        ASSERT_TRUE(client->setTextContents(masked, kPassword));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Show password")));
        clear = shown(QStringLiteral("Password"));
        ASSERT_NE(clear, masked);
        ASSERT_EQ(client->text(clear), kPassword);
        ASSERT_TRUE(client->grabFocus(clear));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return client->hasState(clear, Atspi::State::Focused); }));
        ASSERT_TRUE(display.typeKey(kKeyA, {kControl}));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return display.selectionText("PRIMARY") == kPassword; }))
            << "the selection of the shown password never reached the display";
    }

    // Every text a screen reader can read anywhere in the program: every object's name, description
    // and characters.
    QStringList everyText() {
        QStringList texts;
        for (const Atspi::Object& object : client->descendants(tarvoRoot)) {
            texts << client->name(object) << client->description(object) << client->text(object);
        }
        return texts;
    }

    static inline DevServerProcess* server = nullptr;
    static inline QTemporaryDir* bundleDir = nullptr;
    static inline QString bundle;

    VirtualDisplay display;
    TarvoProcess::PrivateBus session;
    Atspi::Bus bus;
    QTemporaryDir home;
    TarvoProcess::Run tarvo;
    std::unique_ptr<Atspi::Client> client;
    Atspi::Object tarvoRoot;
    Atspi::Object masked;
    Atspi::Object account;
    Atspi::Object clear;
};

TEST_F(ScreenEndsOnTheBusTest, APasswordShownAndSelectedLeavesTheDisplaysSelectionWhenHidden) {
    ASSERT_NO_FATAL_FAILURE(openSignIn());
    ASSERT_NO_FATAL_FAILURE(showAndSelectThePassword());
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Hide password")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return client->text(masked) != QString(); }));
    EXPECT_NE(display.selectionText("PRIMARY"), kPassword);
    EXPECT_EQ(client->text(clear), QString()) << "the shown copy, hidden";
}

TEST_F(ScreenEndsOnTheBusTest, TheClosedSignInScreensObjectsAnswerNoPassword) {
    ASSERT_NO_FATAL_FAILURE(openSignIn());
    ASSERT_TRUE(client->setTextContents(account, QStringLiteral("someone@example.test")));
    ASSERT_NO_FATAL_FAILURE(showAndSelectThePassword());
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Close")));
    shown(QStringLiteral("Login")); // the account screen is back

    // Asked by the paths they had, the screen's fields answer nothing of what was typed.
    for (const Atspi::Object& field : {masked, clear, account}) {
        EXPECT_EQ(client->text(field), QString()) << field.path.toStdString();
        EXPECT_EQ(client->characterCount(field), 0) << field.path.toStdString();
    }
    EXPECT_NE(display.selectionText("PRIMARY"), kPassword);
    // Nor does any object of the program, the Settings and Help screens visited since.
    for (const char* row : {"Settings", "Help"}) {
        ASSERT_NO_FATAL_FAILURE(press(QString::fromLatin1(row), kRow));
    }
    const QStringList texts = everyText();
    EXPECT_TRUE(texts.filter(kPassword).isEmpty()) << qPrintable(texts.filter(kPassword).join(u'|'));
    EXPECT_TRUE(texts.filter(QStringLiteral("someone@example.test")).isEmpty());
}

TEST_F(ScreenEndsOnTheBusTest, AClipboardOfferingMarkdownFirstPastesItsPlainText) {
    ASSERT_NO_FATAL_FAILURE(openSignIn());
    ASSERT_TRUE(client->grabFocus(account));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return client->hasState(account, Atspi::State::Focused); }));
    const int handedOut = display.formatsHandedOut();
    ASSERT_TRUE(display.ownSelection("CLIPBOARD", {{"text/markdown", "**demo**\n\n![logo](logo.png)"},
                                                   {"UTF8_STRING", "demo@example.com"},
                                                   {"text/plain;charset=utf-8", "demo@example.com"}}));
    ASSERT_TRUE(display.typeKey(kKeyV, {kControl}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return display.formatsHandedOut() > handedOut; }));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return client->text(account) == "demo@example.com"; }))
        << qPrintable(client->text(account));
}

TEST_F(ScreenEndsOnTheBusTest, AMegabytePastedIntoAGrowingFieldIsCutAtItsLimit) {
    ASSERT_NO_FATAL_FAILURE(openSignIn());
    // A megabyte of short lines, as a log copied whole.
    const QByteArray megabyte = QByteArray("line of a log\n").repeated(1024 * 1024 / 14);
    struct Field {
        const char* name;
        Atspi::Object object;
        int limit;
    };
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Show password")));
    const Field fields[] = {
        {"e-mail or user name", account, 254}, // the longest e-mail address
        {"the password shown", shown(QStringLiteral("Password")), 1024},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        ASSERT_TRUE(client->grabFocus(field.object));
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return client->hasState(field.object, Atspi::State::Focused); }));
        const int handedOut = display.formatsHandedOut();
        ASSERT_TRUE(display.ownSelection("CLIPBOARD", {{"UTF8_STRING", megabyte}}));
        ASSERT_TRUE(display.typeKey(kKeyV, {kControl}));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return display.formatsHandedOut() > handedOut; }));
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            return client->characterCount(field.object) == field.limit;
        })) << client->characterCount(field.object);
        EXPECT_EQ(client->text(field.object), QString::fromUtf8(megabyte.left(field.limit)));
    }
}

} // namespace
