#pragma once

#include "platform/DistributedNotificationCenter.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QDBusServiceWatcher;

// tarvoLauncher's work, run once at log-in: unless Tarvo already runs (its bus name has an owner),
// start Tarvo's executable from the bundle that encloses the launcher, then quit. A "killLauncher"
// notification whose object is Tarvo's identifier makes it quit at once. The launcher stays only
// until the Tarvo it started owns its bus name, and never longer than its wait for Tarvo. Every quit
// writes one debug line that says why ("quitting: <reason>").
class Launcher : public QObject {
    Q_OBJECT
public:
    static const QString mainBundleIdentifier; // "com.tarvo.mac"
    static const QString ownBundleIdentifier;  // "com.tarvo.tarvoLauncher"
    static constexpr int defaultMainProgramWaitMs = 10'000;
    // The environment setting that replaces the default wait, in milliseconds.
    static constexpr const char* kWaitEnvironmentVariable = "TARVO_LAUNCHER_WAIT_MS";

    // bundlePath: the launcher's own bundle (tarvoLauncher.app); terminate: ends the program;
    // waitMs: how long to wait for the Tarvo it started to come up.
    Launcher(const QDBusConnection& bus, QString bundlePath, std::function<void()> terminate,
             int waitMs = defaultMainProgramWaitMs, QObject* parent = nullptr);

    void applicationDidFinishLaunching();

    // Tarvo's executable for a launcher bundle inside Tarvo.app/Contents/Library/LoginItems: the
    // last three components dropped, then MacOS/Tarvo. Nothing for a path of fewer components.
    static std::optional<QString> mainExecutable(const QString& bundlePath);

    // The wait a setting gives: a whole number of milliseconds from 1 to the largest a timer holds;
    // anything else (no setting, no number, zero or less, too large) gives the default.
    static int mainProgramWaitMs(const QByteArray& setting);

private:
    void terminate(const QString& reason);

    QDBusConnection m_bus;
    QString m_bundlePath;
    std::function<void()> m_terminate;
    int m_mainProgramWaitMs;
    DistributedNotificationCenter m_notifications;
    QDBusServiceWatcher* m_mainProgramWatcher = nullptr;
    bool m_terminated = false;
};
