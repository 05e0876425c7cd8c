// The connecting screen while the keyring is locked and its unlock prompt left open. With the VPN
// password only in the keyring (an earlier run kept it), the credential read waits for the keyring,
// the screen shows its usual state meanwhile, Cancel ends the attempt, and the read's late answer
// dials nothing. With the password this run holds, the key route stores the key reply's credentials
// and dials with its key without waiting for the prompt. Runs in a session of its own (the keyring
// stays locked); the cases run in their order, the first while the run knows no password.
#include "CredentialStoreWaits.h"
#include "KeyringItems.h"
#include "LockedKeyring.h"
#include "api/PasswordCipher.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "screens/connection/ConnectingViewController.h"
#include "vpn/AppManager.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelSimulator.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using TestSupport::waitUntil;

class RecordingSimulator : public TunnelSimulator {
public:
    void dial(quint64 dialId, const TunnelProperties& properties,
              const TunnelCredential& credential) override {
        ++dials;
        lastProperties = properties;
        lastCredential = credential;
        TunnelSimulator::dial(dialId, properties, credential);
    }
    int dials = 0;
    TunnelProperties lastProperties;
    TunnelCredential lastCredential;
};

QTemporaryDir& configHome() {
    static QTemporaryDir dir;
    return dir;
}

// The connecting screen on screen, dialling through the simulated engine.
struct ConnectingScreen {
    ConnectingScreen() {
        auto engine = std::make_unique<RecordingSimulator>();
        simulator = engine.get();
        TunnelScript script;
        script.trafficFromWorkerThread = false;
        simulator->setScript(script);
        sdk = std::make_unique<TunnelManager>(QStringLiteral("test-secret"), std::move(engine));
        sdk->setDelegate(&AppManager::shared());
        MainScreenSwitch::setHandler([this](ConnectionPhase phase) { phases.push_back(phase); });
        screen = new ConnectingViewController(clock);
        screen->setSdkProvider([this] { return sdk.get(); });
        screen->setWindowProvider([] { return nullptr; });
        host.setCentralWidget(screen->view());
    }
    ~ConnectingScreen() {
        MainScreenSwitch::setHandler({});
        sdk->setDelegate(nullptr);
        delete screen;
    }

    RecordingSimulator* simulator = nullptr;
    std::unique_ptr<TunnelManager> sdk;
    std::vector<ConnectionPhase> phases;
    ManualClock clock;
    ConnectingViewController* screen = nullptr;
    QMainWindow host;
};

TEST(LockedKeyringConnect, CancelEndsAnAttemptWaitingForTheKeyringAndItsAnswerDialsNothing) {
    qputenv("XDG_CONFIG_HOME", configHome().path().toUtf8());
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(QStringLiteral("sVPNUserName"), QStringLiteral("demo-vpn"));
    defaults.set(QStringLiteral("isSavedPwdEnc"), true);
    ASSERT_TRUE(TestSupport::putKeyringItem(QStringLiteral("sVPNPassword"),
                                            *PasswordCipher::encrypt(QStringLiteral("Vpn-Pass 1"))));
    TestSupport::LockedKeyring keyring;
    ASSERT_TRUE(keyring.lock());

    AppManager::shared().connectionObject = ConnectionClass{};
    AppManager::shared().connectionObject.selectedServerType = QStringLiteral("Smart Connect");
    ConnectingScreen connecting;
    ConnectingViewController* screen = connecting.screen;
    const RecordingSimulator* simulator = connecting.simulator;
    const std::vector<ConnectionPhase>& phases = connecting.phases;
    connecting.host.show();

    // The read asks the keyring, which asks to be unlocked: the screen shows its usual state.
    ASSERT_TRUE(waitUntil([&] { return keyring.promptsBegun() > 0; })) << "no unlock prompt began";
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(screen->lblCountryName()->text(), QStringLiteral("Finding the best server"));
    EXPECT_TRUE(screen->buttonCancel()->isVisible());
    EXPECT_TRUE(screen->buttonCancel()->isEnabled());
    EXPECT_EQ(simulator->dials, 0);
    EXPECT_TRUE(phases.empty());

    // Cancel works while the keyring waits.
    screen->buttonCancel()->setFocus();
    QTest::keyClick(screen->buttonCancel(), Qt::Key_Space);
    EXPECT_TRUE(screen->alreadyCanceled());
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.front(), ConnectionPhase::Idle);

    // The prompt ends; the keyring's late answer belongs to the cancelled attempt.
    keyring.endPrompts();
    ASSERT_TRUE(TestSupport::waitForKeyringAnswers());
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(TestSupport::processQueuedWork());
    }
    connecting.clock.advance(3000); // a dial without credentials would give up by now
    EXPECT_EQ(simulator->dials, 0);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), ConnectionPhase::Idle),
              static_cast<std::ptrdiff_t>(phases.size()))
        << "only the cancel's idle phase";
}

TEST(LockedKeyringConnect, TheKeyRouteDialsWithoutWaitingForThePrompt) {
    qputenv("XDG_CONFIG_HOME", configHome().path().toUtf8());
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(QStringLiteral("sVPNUserName"), QStringLiteral("demo-vpn"));
    defaults.set(QStringLiteral("isSavedPwdEnc"), true);
    TestSupport::LockedKeyring keyring;
    ASSERT_TRUE(keyring.lock());
    // This run signed in: its password is known, the keyring's prompt to keep it is left open.
    CredentialStore::write(QStringLiteral("sVPNPassword"),
                           *PasswordCipher::encrypt(QStringLiteral("Vpn-Pass 1")));
    ASSERT_TRUE(waitUntil([&] { return keyring.promptsBegun() > 0; })) << "no unlock prompt began";

    // A purpose choice; the back end's key reply brings new credentials and the key.
    AppManager::shared().connectionObject = ConnectionClass{};
    AppManager::shared().connectionObject.selectedServerType = QStringLiteral("Purpose");
    ConnectingScreen connecting;
    const QString replyPassword = *PasswordCipher::encrypt(QStringLiteral("Key-Pass 2"));
    connecting.screen->setKeyRoute([&replyPassword](ConnectingViewController& screen) {
        screen.pskSucceeded({{QStringLiteral("vpnUsername"), QStringLiteral("key-user")},
                             {QStringLiteral("vpnPassword"), replyPassword},
                             {QStringLiteral("psk"), QStringLiteral("psk-7")}});
    });
    connecting.host.show();

    ASSERT_TRUE(waitUntil([&] { return connecting.simulator->dials == 1; }))
        << "the key dial waits on the prompt";
    EXPECT_EQ(connecting.simulator->lastProperties.preSharedKey, QStringLiteral("psk-7"));
    EXPECT_EQ(connecting.simulator->lastCredential.username, QStringLiteral("key-user"));
    EXPECT_EQ(connecting.simulator->lastCredential.password, QStringLiteral("Key-Pass 2"));
    EXPECT_EQ(defaults.string(QStringLiteral("sVPNUserName")), QStringLiteral("key-user"));
    EXPECT_EQ(TestSupport::readSecretFromMemory(QStringLiteral("App_Psk")), QStringLiteral("psk-7"));
    EXPECT_EQ(keyring.promptsBegun(), 1) << "the prompt was not open throughout";
    keyring.endPrompts();
    ASSERT_TRUE(TestSupport::waitForKeyringAnswers());
    EXPECT_EQ(TestSupport::readSecret(QStringLiteral("sVPNPassword")), replyPassword);
    connecting.sdk->disconnectVPN();
}

} // namespace
