#pragma once

// The account screens as the program shows them, for the widget tests: an application delegate
// with its access-token gate, a main window controller whose window is on the (offscreen) screen,
// the VPN SDK set up, the defaults store in a folder of the test's own, and devserver with its demo
// account as the back end.

#include "AnalyticsTestSupport.h"
#include "DevServerProcess.h"
#include "ServiceWireSupport.h"
#include "TestSupport.h"
#include "api/AccessTokenState.h"
#include "api/EndpointRegistry.h"
#include "app/AppDelegate.h"
#include "app/main/MainContentScenes.h"
#include "app/shell/BaseViewController.h"
#include "app/shell/ShellScenes.h"
#include "app/shell/TarvoWindowController.h"
#include "platform/UserDefaults.h"
#include "screens/account/AccountScenes.h"
#include "ui/CustomAlertController.h"
#include "ui/ProgressHUD.h"
#include "ui/SheetPresenter.h"
#include "vpn/AppManager.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace AccountTestSupport {

using TestSupport::waitUntil;

struct Program {
    QTemporaryDir configHome;
    QTemporaryDir dataHome;
    std::unique_ptr<AppDelegate> delegate;
    QPointer<TarvoWindowController> windowController;
};

inline Program& program() {
    static Program instance;
    return instance;
}

// Made once per test program (the delegate is one per process).
class ProgramEnvironment : public testing::Environment {
public:
    void SetUp() override {
        Program& p = program();
        qputenv("XDG_CONFIG_HOME", p.configHome.path().toUtf8());
        qputenv("XDG_DATA_HOME", p.dataHome.path().toUtf8());
        registerShellScenes();
        registerMainContentScenes();
        registerAccountScenes();
        p.delegate = std::make_unique<AppDelegate>();
        p.delegate->service().loadService(ServiceId::AccessToken);
        AppManager::shared().setUpVPNSDK();
    }
    void TearDown() override {
        delete program().windowController.data();
        program().delegate.reset();
    }
};

// A main window on screen whose content is the controller (the one before goes).
inline TarvoWindowController* showInMainWindow(PlatformViewController* content) {
    Program& p = program();
    delete p.windowController.data();
    auto* controller = new TarvoWindowController();
    controller->windowDidLoad();
    p.delegate->setTarvoWindowController(controller);
    controller->setContentViewController(content);
    controller->showWindow();
    p.windowController = controller;
    if (!TestSupport::processQueuedWork()) {
        return nullptr;
    }
    return controller;
}

// Without a token the gate asks devserver for one.
inline void clearToken() {
    AccessTokenState::shared().qrt_accessToken.clear();
    AccessTokenState::shared().qrt_createdAt.reset();
}

// The demo account devserver wrote: "email", "username", "password", "clientId".
inline QJsonObject readDemoAccount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Starts devserver with its demo account file in the folder and points the registry at it.
inline bool startDevServer(DevServerProcess& devserver, const QTemporaryDir& dir, QJsonObject& demo,
                           const QStringList& extra = {}) {
    if (!devserver.start(
            QStringList{QStringLiteral("--demo-account"), dir.path() + QStringLiteral("/demo.json")} +
            extra)) {
        return false;
    }
    EndpointRegistry::resetToDefaults();
    EndpointRegistry::setPrimaryBaseURL(devserver.baseURL(true));
    EndpointRegistry::setSecondaryBaseURL(devserver.baseURL(false));
    EndpointRegistry::setCurrentBaseURL(devserver.baseURL(true));
    demo = readDemoAccount(dir.path() + QStringLiteral("/demo.json"));
    return !demo.value(QStringLiteral("password")).toString().isEmpty();
}

inline bool takeDevServerDown(DevServerProcess& devserver) {
    return devserver.control(
        QJsonObject{{QStringLiteral("primary"), QJsonObject{{QStringLiteral("down"), true}}},
                    {QStringLiteral("secondary"), QJsonObject{{QStringLiteral("down"), true}}}});
}

// A token first, then the service goes away: the next request reaches the transport and fails
// there. False when no token came or the service would not go.
[[nodiscard]] inline bool takeDevServerDownAfterAToken(DevServerProcess& devserver) {
    AppDelegate::shared()->createAccessToken([] {});
    return waitUntil([] { return !AccessTokenState::shared().qrt_accessToken.isEmpty(); }) &&
           takeDevServerDown(devserver);
}

inline QList<QJsonObject> requestsTo(const DevServerProcess& devserver, const QString& path) {
    QList<QJsonObject> found;
    for (const QJsonObject& entry : devserver.log()) {
        if (entry.value(QStringLiteral("path")).toString() == path) {
            found.append(entry);
        }
    }
    return found;
}

inline CustomAlertController* alert() {
    return program().windowController ? program().windowController->customAlertWindow() : nullptr;
}
inline bool alertIsUp() {
    return alert() &&
           SheetPresenter::forWindow(program().windowController->window())->attachedSheet() == alert();
}
// Waits for the alert and answers (title, message); empty when none came.
inline std::pair<QString, QString> waitForAlert() {
    if (!waitUntil([] { return alertIsUp(); })) {
        return {};
    }
    return {alert()->lblTitle->stringValue(), alert()->lblMessage->stringValue()};
}
// Answers the alert that is up, if one is; true when none is up afterwards.
[[nodiscard]] inline bool answerAlert(bool ok) {
    if (alertIsUp()) {
        (ok ? alert()->btnOK : alert()->btnCancel)->click();
        return waitUntil([] { return !alertIsUp(); });
    }
    return true;
}
[[nodiscard]] inline bool closeAlerts() {
    while (alertIsUp()) {
        if (!answerAlert(true)) {
            return false;
        }
    }
    return true;
}

// Presses the control as a keyboard user does: the keyboard is brought to it as by Tab, and the
// key (Space unless told) presses it. False when the keyboard did not come to it.
[[nodiscard]] inline bool pressWithTheKeyboard(QWidget* control, Qt::Key key = Qt::Key_Space) {
    control->setFocus(Qt::TabFocusReason);
    if (!waitUntil([control] { return control->hasFocus(); })) {
        return false;
    }
    QTest::keyClick(control, key);
    return true;
}

// Answers the alert that is up as a keyboard user does: Space on its main button, where it put the
// keyboard. When a sheet closes, the window manager gives the activation back to its window, and
// with it the keyboard to the window's focus widget; the offscreen platform leaves no window
// active, so this does what the window manager would. False when a step did not come.
[[nodiscard]] inline bool answerAlertWithTheKeyboard(QWidget* window) {
    if (!waitUntil([] { return QApplication::focusWidget() == alert()->btnOK; })) {
        return false;
    }
    QTest::keyClick(alert()->btnOK, Qt::Key_Space);
    if (!waitUntil([] { return !alertIsUp(); })) {
        return false;
    }
    window->activateWindow();
    return TestSupport::waitForActiveWindow(window);
}

inline bool overlayIsDown(BaseViewController* screen) {
    return !screen->HUD() || screen->HUD()->isHidden();
}

} // namespace AccountTestSupport
