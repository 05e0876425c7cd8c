// Tarvo's entry: the application object, the single-instance check, the application delegate's
// launch, and the event loop until the program is asked to end.
#include "AppDelegate.h"
#include "ApplicationTermination.h"
#include "SingleInstance.h"
#include "TerminationSignals.h"
#include "api/Config.h"
#include "app/LoginItem.h"
#include "app/LoginItemSwitch.h"
#include "app/cutoff/CutOffConnectionCount.h"
#include "app/main/MainContentScenes.h"
#include "app/main/WebPageMenu.h"
#include "app/main/WindowConnectionPrompts.h"
#include "app/shell/ShellScenes.h"
#include "platform/Bundle.h"
#include "platform/Logging.h"
#include "screens/account/AccountScenes.h"
#include "screens/account/HelpScenes.h"
#include "screens/account/SettingsScenes.h"
#include "screens/connection/ConnectionScenes.h"
#include "screens/servers/DedicatedServerScenes.h"
#include "screens/servers/ServersScenes.h"
#include "ui/UiAccessibility.h"
#include "vpn/AppManager.h"
#include "vpn/NetworkReachability.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <sys/stat.h>

int main(int argc, char** argv) {
    // Everything Tarvo writes (defaults, store, caches, crash reports) belongs to its user alone,
    // whatever umask the session was started with.
    ::umask(077);
    Logging::installMessageHandler();
    // The web page screens' engine shares the application's graphics contexts; asked for only
    // when the side menu can open such a page (the bundle is found from the executable's path).
    if (const auto menu =
            Bundle::main().pathForResource(QStringLiteral("MenuItems"), QStringLiteral("plist"));
        menu && sideMenuShowsWebPage(*menu)) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvo"));
    QApplication::setOrganizationDomain(QStringLiteral("tarvo.com"));
    QApplication::setApplicationVersion(QStringLiteral(TARVO_VERSION));
    // Before any widget is made: the toolkit's controls and every button answer assistive
    // technology with actions that do what a click does.
    UiAccessibility::install();

    SingleInstance instance;
    if (instance.claim() == SingleInstance::Claim::OtherInstance) {
        return 0; // the running one comes to the front instead
    }

    registerShellScenes();
    registerMainContentScenes();
    registerServersScenes();
    registerConnectionScenes();
    registerAccountScenes();
    registerDedicatedServerScenes();
    registerSettingsScenes();
    registerHelpScenes();
    AppDelegate delegate;
    // The connection manager reaches the window's sheets, the desktop and the cut-off count
    // through these, and asks the platform whether the network can be reached.
    AppManager::shared().setPrompts(&WindowConnectionPrompts::shared());
    AppManager::shared().setCutOff(&CutOffConnectionCount::shared());
    AppManager::shared().setNetworkReachability([] { return NetworkReachability::isReachable(); });
    // The settings screen's launch-at-login switch; it succeeded when the autostart entry is as asked.
    LoginItemSwitch::setHandler([&delegate](bool enabled) {
        delegate.setLaunchAtLogin(enabled);
        return QFileInfo::exists(LoginItem::autostartPath(Config::launcherAppId())) == enabled;
    });
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate,
                     [&delegate] { delegate.applicationShouldHandleReopen(false); });

    // Every way of ending runs the delegate's will-terminate steps once before the event loop is
    // left: the user's quit (the window's close button, Quit, Ctrl+Q) asks for confirmation first;
    // SIGTERM, SIGINT and the end of the desktop session do not wait for a sheet.
    ApplicationTermination termination(delegate);
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, &termination,
                     &ApplicationTermination::terminateWithoutAsking);
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &termination,
                     &ApplicationTermination::terminateWithoutAsking);
    // Any other end of the event loop (the session manager's) still runs the steps, once.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &termination,
                     &ApplicationTermination::terminateWithoutAsking);
    delegate.setModalAlert([](const QString& message) {
        QMessageBox alert(QMessageBox::Warning, QStringLiteral("Tarvo"), message, QMessageBox::Ok);
        alert.setTextFormat(Qt::PlainText);
        alert.exec();
    });

    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    application.exec();
    return 0;
}
