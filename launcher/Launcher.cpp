#include "Launcher.h"

#include "platform/Logging.h"
#include "platform/RunningApplications.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <limits>

const QString Launcher::mainBundleIdentifier = QStringLiteral("com.tarvo.mac");
const QString Launcher::ownBundleIdentifier = QStringLiteral("com.tarvo.tarvoLauncher");

Launcher::Launcher(const QDBusConnection& bus, QString bundlePath, std::function<void()> terminate,
                   int waitMs, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_bundlePath(std::move(bundlePath))
    , m_terminate(std::move(terminate))
    , m_mainProgramWaitMs(waitMs)
    , m_notifications(bus) {}

int Launcher::mainProgramWaitMs(const QByteArray& setting) {
    if (setting.isEmpty()) {
        return defaultMainProgramWaitMs;
    }
    bool ok = false;
    const qlonglong milliseconds = setting.trimmed().toLongLong(&ok);
    if (!ok || milliseconds <= 0 || milliseconds > std::numeric_limits<int>::max()) {
        qCDebug(lcPlatform) << kWaitEnvironmentVariable << "is no usable wait; the launcher waits"
                            << defaultMainProgramWaitMs << "ms";
        return defaultMainProgramWaitMs;
    }
    return static_cast<int>(milliseconds);
}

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
        terminate(QStringLiteral("Tarvo already runs"));
        return;
    }
    m_notifications.addObserver(QStringLiteral("killLauncher"), [this](const QString& object) {
        // Each notification is named with its object, so that a log shows which one ended the
        // launcher.
        if (object == mainBundleIdentifier) {
            terminate(QStringLiteral("killLauncher with the object ") + object);
        } else {
            qCDebug(lcPlatform).noquote() << "killLauncher with the object" << object << "ignored";
        }
    });
    // The launcher's own name tells Tarvo that a launcher runs (it then sends "killLauncher"), so it
    // is taken only after the observer: the bus handles the connection's requests in order, and the
    // observer's match is in place before anyone sees the name.
    if (m_bus.isConnected()) {
        m_bus.interface()->registerService(ownBundleIdentifier, QDBusConnectionInterface::DontQueueService);
    }
    const std::optional<QString> executable = mainExecutable(m_bundlePath);
    if (!executable) {
        terminate(QStringLiteral("the launcher's bundle path leads to no program"));
        return;
    }
    // Watch for Tarvo's name before starting it, then ask once (a synchronous call, answered only
    // after the watch is in place), so that a Tarvo that comes up at once is not missed.
    if (m_bus.isConnected()) {
        m_mainProgramWatcher = new QDBusServiceWatcher(mainBundleIdentifier, m_bus,
                                                       QDBusServiceWatcher::WatchForRegistration, this);
        connect(m_mainProgramWatcher, &QDBusServiceWatcher::serviceRegistered, this,
                [this] { terminate(QStringLiteral("Tarvo is up")); });
    }
    if (!QProcess::startDetached(*executable, {})) {
        terminate(QStringLiteral("Tarvo could not be started: ") + *executable);
        return;
    }
    if (!m_bus.isConnected()) {
        terminate(QStringLiteral("Tarvo started; without a bus there is nothing to wait for"));
        return;
    }
    if (m_bus.interface()->isServiceRegistered(mainBundleIdentifier).value()) {
        terminate(QStringLiteral("Tarvo is up"));
        return;
    }
    QTimer::singleShot(m_mainProgramWaitMs, this, [this] {
        terminate(QStringLiteral("Tarvo did not come up within %1 ms").arg(m_mainProgramWaitMs));
    });
}

void Launcher::terminate(const QString& reason) {
    if (m_terminated) {
        return;
    }
    m_terminated = true;
    qCDebug(lcPlatform).noquote() << "quitting:" << reason;
    m_terminate();
}
