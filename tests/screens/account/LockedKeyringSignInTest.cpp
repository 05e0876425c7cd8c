// Signing in and connecting while the desktop's keyring is locked and its unlock prompt is left
// open: the window keeps answering while the prompt is up, the sign-in finishes once the prompt is
// dismissed, and Smart Connect then dials with the VPN password the sign-in received, which this
// session kept in memory only. Runs in a session of its own (the keyring stays locked).
#include "AccountTestSupport.h"
#include "CredentialStoreWaits.h"
#include "LockedKeyring.h"
#include "api/PasswordCipher.h"
#include "app/main/ViewController.h"
#include "platform/Clock.h"
#include "platform/DefaultsKeys.h"
#include "screens/account/LoginViewController.h"
#include "screens/connection/ConnectingViewController.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelSimulator.h"

#include <QAccessible>
#include <QDirIterator>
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

TEST(LockedKeyringSignIn, ThePromptCostsTheSavingAndSmartConnectStillConnects) {
    TestSupport::LockedKeyring keyring;
    ASSERT_TRUE(keyring.lock());
    QTemporaryDir dir;
    DevServerProcess devserver;
    QJsonObject demo;
    ASSERT_TRUE(startDevServer(devserver, dir, demo));
    clearToken();
    UserDefaults::standard().removePersistentDomain();
    ManualClock clock;
    QPointer<LoginViewController> login = new LoginViewController(clock);
    TarvoWindowController* window = showInMainWindow(login);

    login->usernameTextField()->setStringValue(demo.value("email").toString());
    login->passwordTextField()->setText(demo.value("password").toString());
    login->loginButton()->click();

    // The account's saving waits on the unlock prompt; the window keeps answering meanwhile.
    ASSERT_TRUE(waitUntil([&] { return keyring.promptsBegun() > 0; }, 20000)) << "no unlock prompt began";
    ASSERT_TRUE(TestSupport::processQueuedWork());
    QAccessibleInterface* accessibleWindow = QAccessible::queryAccessibleInterface(window->window());
    ASSERT_NE(accessibleWindow, nullptr);
    EXPECT_GT(accessibleWindow->childCount(), 0);
    EXPECT_FALSE(qobject_cast<ViewController*>(window->contentViewController()))
        << "signed in before the save";
    EXPECT_FALSE(DefaultsKeys::isUserLoggedIn.isTrue());

    // The prompt is dismissed: the sign-in goes on to the main content.
    keyring.endPrompts();
    ASSERT_TRUE(
        waitUntil([&] { return qobject_cast<ViewController*>(window->contentViewController()); }, 20000));
    EXPECT_TRUE(DefaultsKeys::isUserLoggedIn.isTrue());
    const std::optional<QString> received = TestSupport::readSecret(QStringLiteral("sVPNPassword"));
    ASSERT_TRUE(received.has_value()) << "the session lost the VPN password";
    const auto deciphered = PasswordCipher::decrypt(*received);
    ASSERT_EQ(deciphered.outcome, PasswordCipher::Deciphered::Outcome::Deciphered);

    // Smart Connect dials with that password and reaches the connected phase.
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
    EXPECT_TRUE(waitUntil(connected, 20000)) << "Smart Connect did not connect";
    ASSERT_EQ(simulator->credentials.size(), 1u);
    EXPECT_EQ(simulator->credentials.front().username, QStringLiteral("tarvo-demo"));
    EXPECT_EQ(simulator->credentials.front().password, deciphered.password);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), ConnectionPhase::Idle), 0);

    // Nothing secret reached a file.
    EXPECT_EQ(filesHolding(*received), QStringList());
    EXPECT_EQ(filesHolding(deciphered.password), QStringList());

    sdk.disconnectVPN();
    MainScreenSwitch::setHandler({});
    sdk.setDelegate(nullptr);
    delete screen;
    closeAlerts();
}

} // namespace
