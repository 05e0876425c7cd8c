#pragma once

#include "platform/DistributedNotificationCenter.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QDBusServiceWatcher;

// tarvoLauncher's work, run once at log-in: unless Tarvo already runs (its bus name has an owner),
// start Tarvo's executable from the bundle that encloses the launcher, then quit. A "killLauncher"
// notification whose object is Tarvo's identifier makes it quit at once. The launcher stays only
// until the Tarvo it started owns its bus name, and never longer than mainProgramWaitMs.
class Launcher : public QObject {
    Q_OBJECT
public:
    static const QString mainBundleIdentifier; // "com.tarvo.mac"
    static const QString ownBundleIdentifier;  // "com.tarvo.tarvoLauncher"
    static constexpr int mainProgramWaitMs = 10'000;

    // bundlePath: the launcher's own bundle (tarvoLauncher.app); terminate: ends the program.
    Launcher(const QDBusConnection& bus, QString bundlePath, std::function<void()> terminate,
             QObject* parent = nullptr);

    void applicationDidFinishLaunching();

    // Tarvo's executable for a launcher bundle inside Tarvo.app/Contents/Library/LoginItems: the
    // last three components dropped, then MacOS/Tarvo. Nothing for a path of fewer components.
    static std::optional<QString> mainExecutable(const QString& bundlePath);

private:
    void terminate();

    QDBusConnection m_bus;
    QString m_bundlePath;
    std::function<void()> m_terminate;
    DistributedNotificationCenter m_notifications;
    QDBusServiceWatcher* m_mainProgramWatcher = nullptr;
    bool m_terminated = false;
};
