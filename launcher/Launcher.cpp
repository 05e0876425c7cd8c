#include "Launcher.h"

#include "platform/Logging.h"
#include "platform/RunningApplications.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTimer>

const QString Launcher::mainBundleIdentifier = QStringLiteral("com.tarvo.mac");
const QString Launcher::ownBundleIdentifier = QStringLiteral("com.tarvo.tarvoLauncher");

Launcher::Launcher(const QDBusConnection& bus, QString bundlePath, std::function<void()> terminate,
                   QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_bundlePath(std::move(bundlePath))
    , m_terminate(std::move(terminate))
    , m_notifications(bus) {}

std::optional<QString> Launcher::mainExecutable(const QString& bundlePath) {
    if (bundlePath.isEmpty()) {
        return std::nullopt;
    }
    const bool absolute = bundlePath.startsWith(QLatin1Char('/'));
    QStringList components = QDir::cleanPath(bundlePath).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (components.size() < 3) {
        return std::nullopt;
    }
    components.resize(components.size() - 3);
    components << QStringLiteral("MacOS") << QStringLiteral("Tarvo");
    return (absolute ? QStringLiteral("/") : QString()) + components.join(QLatin1Char('/'));
}

void Launcher::applicationDidFinishLaunching() {
    if (RunningApplications::count(mainBundleIdentifier, m_bus) > 0) {
        qCDebug(lcPlatform) << "Tarvo already runs; nothing to start";
        terminate();
        return;
    }
    // The launcher's own name tells Tarvo that a launcher runs (it then sends "killLauncher").
    if (m_bus.isConnected()) {
        m_bus.interface()->registerService(ownBundleIdentifier, QDBusConnectionInterface::DontQueueService);
    }
    m_notifications.addObserver(QStringLiteral("killLauncher"), [this](const QString& object) {
        if (object == mainBundleIdentifier) {
            terminate();
        }
    });
    const std::optional<QString> executable = mainExecutable(m_bundlePath);
    if (!executable) {
        qCDebug(lcPlatform) << "the launcher's bundle path leads to no program";
        terminate();
        return;
    }
    // Watch for Tarvo's name before starting it, then ask once (a synchronous call, answered only
    // after the watch is in place), so that a Tarvo that comes up at once is not missed.
    if (m_bus.isConnected()) {
        m_mainProgramWatcher = new QDBusServiceWatcher(mainBundleIdentifier, m_bus,
                                                       QDBusServiceWatcher::WatchForRegistration, this);
        connect(m_mainProgramWatcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { terminate(); });
    }
    if (!QProcess::startDetached(*executable, {})) {
        qCDebug(lcPlatform) << "Tarvo could not be started:" << *executable;
        terminate();
        return;
    }
    if (!m_bus.isConnected() || m_bus.interface()->isServiceRegistered(mainBundleIdentifier).value()) {
        terminate();
        return;
    }
    QTimer::singleShot(mainProgramWaitMs, this, [this] { terminate(); });
}

void Launcher::terminate() {
    if (m_terminated) {
        return;
    }
    m_terminated = true;
    m_terminate();
}
