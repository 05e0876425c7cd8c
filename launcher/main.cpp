// tarvoLauncher: started at log-in by the desktop's autostart entry; starts Tarvo and quits.
#include "Launcher.h"
#include "platform/Bundle.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
    Logging::installMessageHandler();
    QCoreApplication application(argc, argv);
    Launcher launcher(
        QDBusConnection::sessionBus(), Bundle::main().path(), [] { QCoreApplication::quit(); },
        Launcher::mainProgramWaitMs(qgetenv(Launcher::kWaitEnvironmentVariable)));
    QTimer::singleShot(0, &launcher, [&launcher] { launcher.applicationDidFinishLaunching(); });
    application.exec();
    return 0;
}
