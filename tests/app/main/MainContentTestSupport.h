#pragma once

// The program as the main content sees it, for the widget tests: an application delegate with a
// main window controller whose window is on (the offscreen) screen, the main content installed the
// way the splash installs it, the connection manager as the delegate of the simulated VPN SDK, and
// the defaults store in a folder of the test's own.

#include "../../vpn/QuickTunnelScript.h"
#include "TestSupport.h"
#include "app/AppDelegate.h"
#include "app/main/MainContentScenes.h"
#include "app/main/MenuCell.h"
#include "app/main/SideMenuTable.h"
#include "app/main/TarvoTabViewController.h"
#include "app/main/ViewController.h"
#include "app/shell/ShellScenes.h"
#include "app/shell/TarvoWindowController.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "ui/SheetPresenter.h"
#include "vpn/AppManager.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelSimulator.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace MainContentTestSupport {

using TestSupport::waitUntil;

struct Program {
    // The time of the main contents and splashes made from the storyboard.
    ManualClock clock;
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
        registerShellScenes(p.clock);
        registerMainContentScenes(p.clock);
        p.delegate = std::make_unique<AppDelegate>();
        AppManager::shared().setUpVPNSDK();
        if (auto* simulator = qobject_cast<TunnelSimulator*>(TunnelManager::sharedInstance()->engine())) {
            simulator->setScript(quickScript());
        }
    }
    void TearDown() override { program().delegate.reset(); }
};

inline ManualClock& mainClock() {
    return program().clock;
}

inline TunnelManager* sdk() {
    return TunnelManager::sharedInstance();
}

// Dials through the SDK itself (the connection manager follows its reports) until it is connected.
[[nodiscard]] inline bool connectVPN() {
    sdk()->connectWithProperties(TunnelProperties::initWithProtocol(TunnelProtocol(QStringLiteral("ikev2"))),
                                 {}, {});
    return waitUntil([] { return sdk()->getCurrentVPNStatus() == TunnelStatus::Connected; });
}

[[nodiscard]] inline bool disconnectVPN() {
    if (sdk()->getCurrentVPNStatus() == TunnelStatus::Connected) {
        sdk()->disconnectVPN();
    }
    return waitUntil([] { return sdk()->getCurrentVPNStatus() != TunnelStatus::Connected; }) &&
           waitUntil([] { return !isVPNConnected(); });
}

// A main window with its window on screen; the one before it (and its main content) goes.
inline TarvoWindowController* openMainWindow() {
    Program& p = program();
    delete p.windowController.data();
    auto* controller = new TarvoWindowController();
    controller->windowDidLoad();
    p.delegate->setTarvoWindowController(controller);
    controller->showWindow();
    p.windowController = controller;
    return controller;
}

// The main content installed as after the splash, on screen, with its start row chosen.
inline ViewController* showMainContent() {
    TarvoWindowController* controller = program().windowController;
    if (!controller) {
        controller = openMainWindow();
    }
    controller->showMainContent();
    auto* content = qobject_cast<ViewController*>(controller->contentViewController());
    if (!content) {
        return nullptr;
    }
    // The appearance: will appear at once, did appear on the next turn of the event loop.
    if (!TestSupport::processQueuedWork()) {
        return nullptr;
    }
    return content;
}

// A row of the menu as the user clicks it.
inline void clickRow(ViewController* content, int row) {
    SideMenuTable* table = content->tableView();
    const QRect rect = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
}

// The main content on show in its active window, disconnected and signed out; the sheets a test
// leaves up are answered as closed.
class MainContentTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(disconnectVPN());
        UserDefaults::standard().removePersistentDomain();
        content = showMainContent();
        ASSERT_TRUE(content);
        QWidget* window = content->view()->window();
        window->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    }
    void TearDown() override {
        if (content) {
            SheetPresenter::forWindow(content->view()->window())->endAllSheets(0);
        }
    }

    QPointer<ViewController> content;
};

inline void sendEnter(QWidget* widget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &enter);
}

inline void sendLeave(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

} // namespace MainContentTestSupport
