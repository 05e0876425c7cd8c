// Tarvo's entry: the application object, the single-instance check, the application delegate's
// launch, and the event loop until the program is asked to end.
#include "AppDelegate.h"
#include "SingleInstance.h"
#include "TerminationSignals.h"
#include "app/main/MainContentScenes.h"
#include "app/shell/ShellScenes.h"
#include "platform/Logging.h"
#include "screens/account/SettingsScenes.h"
#include "screens/servers/DedicatedServerScenes.h"

#include <QApplication>

int main(int argc, char** argv) {
    Logging::installMessageHandler();
    // The web page screens' engine shares the application's graphics contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvo"));
    QApplication::setOrganizationDomain(QStringLiteral("tarvo.com"));
    QApplication::setApplicationVersion(QStringLiteral(TARVO_VERSION));

    SingleInstance instance;
    if (instance.claim() == SingleInstance::Claim::OtherInstance) {
        return 0; // the running one comes to the front instead
    }

    registerShellScenes();
    registerMainContentScenes();
    registerDedicatedServerScenes();
    registerSettingsScenes();
    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate,
                     [&delegate] { delegate.applicationShouldHandleReopen(false); });

    // Every way of ending (the last window closed, SIGTERM or SIGINT) leaves the event loop, so that
    // the program ends in order.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, &delegate, [&delegate] {
        if (delegate.applicationShouldTerminateAfterLastWindowClosed()) {
            QCoreApplication::quit();
        }
    });
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &application,
                     [] { QCoreApplication::quit(); });

    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    application.exec();
    return 0;
}
