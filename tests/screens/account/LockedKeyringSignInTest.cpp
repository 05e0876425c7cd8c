// The account while the desktop's keyring is locked and its unlock prompt is left open: the sign-in
// finishes and Smart Connect connects with the VPN password this run holds, without waiting for the
// prompt; a logout while a saving waits on the prompt stays a logout when the prompt ends; a quit
// while it waits leaves a whole account in the defaults file. Whatever the prompt's end brings, the
// defaults hold what the last user action left. Runs in a session of its own (the keyring stays
// locked).
#include "AccountTestSupport.h"
#include "CredentialStoreWaits.h"
#include "EndpointDefaults.h"
#include "LockedKeyring.h"
#include "LogCapture.h"
#include "api/HttpRequestManager.h"
#include "api/PasswordCipher.h"
#include "app/ApplicationTermination.h"
#include "app/main/ViewController.h"
#include "platform/Clock.h"
#include "platform/DefaultsKeys.h"
#include "platform/PropertyList.h"
#include "screens/account/AccountViewController.h"
#include "screens/account/LoginViewController.h"
#include "screens/connection/ConnectingViewController.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelSimulator.h"

#include <QAccessible>
#include <QMainWindow>

using namespace AccountTestSupport;

namespace {

const auto* const environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment());

// The simulated engine, keeping the credential of each dial.
class RecordingSimulator : public TunnelSimulator {
public:
    void dial(quint64 dialId, const TunnelProperties& properties,
              const TunnelCredential& credential) override {
        credentials.push_back(credential);
        TunnelSimulator::dial(dialId, properties, credential);
    }
    std::vector<TunnelCredential> credentials;
};

using TestSupport::filesHolding;

// The keys of a signed-in account in the defaults store: those a saved account record writes, and
// the sign-in's own.
const QStringList kAccountKeys{"sEmail",    "sUserName",       "sFirstName",     "sLastName",
                               "sDeviceId", "iClientId",       "iIsPremium",     "sExpiry",
                               "sPlan",     "isSavedPwdEnc",   "sVPNUserName",   "sSKU",
                               "sGUID",     "iIsNewlyCreated", "iIsLifetimeUser"};

// The defaults file as the next start of the program reads it.
QVariantMap defaultsFile() {
    return PropertyList::fromFile(UserDefaults::standardFilePath()).value_or(QVariant()).toMap();
}

// The keys whose values differ between two pictures of the defaults store, added and removed ones
// included.
QStringList changedKeys(const QVariantMap& before, const QVariantMap& after) {
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    keys.sort();
    QStringList changed;
    for (const QString& key : keys) {
        if (before.value(key) != after.value(key) || before.contains(key) != after.contains(key)) {
            changed.append(key);
        }
    }
    return changed;
}

QString keptInMemoryLine() {
    return QStringLiteral("CredentialStore: sVPNPassword is kept in memory for this session only");
}

class LockedKeyringTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startDevServer(devserver, dir, demo));
        clearToken();
        UserDefaults::standard().removePersistentDomain();
    }
    void TearDown() override {
        EXPECT_TRUE(closeAlerts());
        TestSupport::resetEndpointsWhenIdle();
    }

    // Signs in with the demo account on the sign-in screen of the main window.
    TarvoWindowController* signIn() {
        login = new LoginViewController(clock);
        TarvoWindowController* window = showInMainWindow(login);
        login->usernameTextField()->setStringValue(demo.value("email").toString());
        login->passwordTextField()->setText(demo.value("password").toString());
        login->loginButton()->click();
        return window;
    }

    static bool showsMainContent(TarvoWindowController* window) {
        return qobject_cast<ViewController*>(window->contentViewController()) != nullptr;
    }

    static int keptInMemoryLines(const LogCapture& log) {
        return static_cast<int>(log.lines().filter(keptInMemoryLine()).size());
    }

    QTemporaryDir dir;
    DevServerProcess devserver;
    QJsonObject demo;
    ManualClock clock;
    QPointer<LoginViewController> login;
};

TEST_F(LockedKeyringTest, TheSignInAndSmartConnectDoNotWaitOnThePrompt) {
    TestSupport::LockedKeyring keyring;
    ASSERT_TRUE(keyring.lock());
    const LogCapture log;
    TarvoWindowController* window = signIn();

    // The keyring asks to be unlocked to keep the password; the sign-in has already finished.
    ASSERT_TRUE(waitUntil([&] { return keyring.promptsBegun() > 0; })) << "no unlock prompt began";
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_TRUE(showsMainContent(window)) << "the sign-in waits on the prompt";
    EXPECT_TRUE(DefaultsKeys::isUserLoggedIn.isTrue());
    QAccessibleInterface* accessibleWindow = QAccessible::queryAccessibleInterface(window->window());
    ASSERT_NE(accessibleWindow, nullptr);
    EXPECT_GT(accessibleWindow->childCount(), 0);
    const std::optional<QString> received = TestSupport::readSecretFromMemory(QStringLiteral("sVPNPassword"));
    ASSERT_TRUE(received.has_value()) << "the run lost the VPN password";
    const auto deciphered = PasswordCipher::decrypt(*received);
    ASSERT_EQ(deciphered.outcome, PasswordCipher::Deciphered::Outcome::Deciphered);

    // Smart Connect dials with that password and reaches the connected phase, the prompt still open.
    auto engine = std::make_unique<RecordingSimulator>();
    RecordingSimulator* simulator = engine.get();
    TunnelScript script;
    script.dialDelay = std::chrono::milliseconds(0);
    script.trafficFromWorkerThread = false;
    simulator->setScript(script);
    TunnelManager sdk(QStringLiteral("test-secret"), std::move(engine));
    sdk.setDelegate(&AppManager::shared());
    AppManager::shared().connectionObject = ConnectionClass{};
    AppManager::shared().connectionObject.selectedServerType = QStringLiteral("Smart Connect");
    std::vector<ConnectionPhase> phases;
    MainScreenSwitch::setHandler([&phases](ConnectionPhase phase) { phases.push_back(phase); });
    auto* screen = new ConnectingViewController(clock);
    screen->setSdkProvider([&sdk] { return &sdk; });
    QMainWindow host;
    host.setCentralWidget(screen->view());
    host.show();
    const auto connected = [&] {
        return std::find(phases.begin(), phases.end(), ConnectionPhase::Connected) != phases.end();
    };
    EXPECT_TRUE(waitUntil(connected)) << "Smart Connect did not connect";
    ASSERT_EQ(simulator->credentials.size(), 1u);
    EXPECT_EQ(simulator->credentials.front().username, QStringLiteral("tarvo-demo"));
    EXPECT_EQ(simulator->credentials.front().password, deciphered.password);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), ConnectionPhase::Idle), 0);
    EXPECT_EQ(keptInMemoryLines(log), 0) << "the keyring answered: the prompt was not open throughout";

    // The prompt ends unanswered: the password is not kept across runs, and nothing else changes.
    // The sign-in's last replies (which write the account's keys) are in first.
    ASSERT_TRUE(waitUntil([] { return HttpRequestManager::callsInFlight() == 0; }));
    ASSERT_TRUE(TestSupport::processQueuedWork());
    const QVariantMap before = UserDefaults::standard().dictionaryRepresentation();
    keyring.endPrompts();
    ASSERT_TRUE(waitUntil([&] { return keptInMemoryLines(log) == 1; }));
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(changedKeys(before, UserDefaults::standard().dictionaryRepresentation()), QStringList());
    EXPECT_EQ(TestSupport::readSecret(QStringLiteral("sVPNPassword")), received);

    // Nothing secret reached a file.
    EXPECT_EQ(filesHolding(*received), QStringList());
    EXPECT_EQ(filesHolding(deciphered.password), QStringList());

    sdk.disconnectVPN();
    MainScreenSwitch::setHandler({});
    sdk.setDelegate(nullptr);
    delete screen;
}

// The account screen saves the profile it fetched; the keyring asks again and the user leaves the
// prompt open, logs out, and then the prompt ends.
TEST_F(LockedKeyringTest, ALogoutWhileTheSavingWaitsOnThePromptStaysALogout) {
    {
        // Signed in earlier: that prompt was dismissed, the password is this run's only.
        TestSupport::LockedKeyring keyring;
        ASSERT_TRUE(keyring.lock());
        TarvoWindowController* window = signIn();
        ASSERT_TRUE(waitUntil([&] { return keyring.promptsBegun() > 0; })) << "no unlock prompt began";
        keyring.endPrompts();
        ASSERT_TRUE(waitUntil([&] { return showsMainContent(window); }));
        ASSERT_TRUE(TestSupport::waitForKeyringAnswers());
    }
    ASSERT_TRUE(DefaultsKeys::isUserLoggedIn.isTrue());

    TestSupport::LockedKeyring keyring;
    ASSERT_TRUE(keyring.lock());
    const LogCapture log;
    QPointer<AccountViewController> account = new AccountViewController(clock);
    showInMainWindow(account);
    ASSERT_TRUE(waitUntil([&] { return account->tableView()->rowCount() == 7 && overlayIsDown(account); }));
    ASSERT_TRUE(waitUntil([&] { return keyring.promptsBegun() > 0; }))
        << "the profile's saving did not ask the keyring";

    // Log Out, confirmed, while the keyring's prompt is open.
    account->btnLogout()->setFocus();
    QTest::keyClick(account->btnLogout(), Qt::Key_Space);
    ASSERT_EQ(waitForAlert().first, QStringLiteral("Log Out"));
    ASSERT_TRUE(answerAlert(true));
    ASSERT_FALSE(DefaultsKeys::isUserLoggedIn.isTrue());

    // The prompt ends; its answers come, and leave the account signed out.
    keyring.endPrompts();
    ASSERT_TRUE(waitUntil([&] { return keptInMemoryLines(log) == 1; }));
    ASSERT_TRUE(TestSupport::waitForKeyringAnswers());
    ASSERT_TRUE(TestSupport::processQueuedWork());
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    const QVariantMap file = defaultsFile();
    for (const QString& key : AppDelegate::logoutKeys()) {
        EXPECT_FALSE(UserDefaults::standard().contains(key)) << key.toStdString();
        EXPECT_FALSE(file.contains(key)) << key.toStdString() << " in the file";
    }
    EXPECT_EQ(file.value(QStringLiteral("isUserLoggedIn")), QVariant(false));
    // The signed-out account's password is forgotten by this run: a read as that account is
    // answered from memory, with nothing. (Signed out, a read is nobody's, whose items are others.)
    DefaultsKeys::clientId.set(demo.value("clientId").toInteger());
    EXPECT_EQ(TestSupport::readSecretFromMemory(QStringLiteral("sVPNPassword")), std::nullopt);
    DefaultsKeys::clientId.remove();
}

// Last in this program: the delegate's will-terminate steps run once per process.
TEST_F(LockedKeyringTest, AQuitWhileTheSavingWaitsOnThePromptLeavesAWholeAccount) {
    TestSupport::LockedKeyring keyring;
    ASSERT_TRUE(keyring.lock());
    signIn();
    ASSERT_TRUE(waitUntil([&] { return keyring.promptsBegun() > 0; })) << "no unlock prompt began";

    // The system ends the program (SIGTERM): the will-terminate steps, then the event loop's end, at
    // which the defaults store writes what it holds.
    bool quit = false;
    ApplicationTermination termination(*program().delegate, [&quit] {
        UserDefaults::standard().synchronize();
        quit = true;
    });
    termination.terminateWithoutAsking();
    ASSERT_TRUE(quit);

    // The next start finds the whole account, signed in; only the VPN password is gone with the run.
    const QVariantMap file = defaultsFile();
    for (const QString& key : kAccountKeys) {
        EXPECT_TRUE(file.contains(key)) << key.toStdString();
    }
    EXPECT_EQ(file.value(QStringLiteral("isUserLoggedIn")), QVariant(true));
    EXPECT_EQ(file.value(QStringLiteral("iClientId")), QVariant(demo.value("clientId").toInteger()));
    EXPECT_EQ(file.value(QStringLiteral("sVPNUserName")), QVariant(QStringLiteral("tarvo-demo")));
    EXPECT_EQ(file.value(QStringLiteral("isSavedPwdEnc")), QVariant(true));
}

} // namespace
