#pragma once

// The real Tarvo program for whole-program tests: a copy of the build's bundle whose service
// addresses point at a test's devserver, a temporary home, a private D-Bus session bus, and the
// program started from the copy. Test programs that use it define TARVO_EXECUTABLE_PATH.

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <csignal>

namespace TarvoProcess {

// Copies the folder tree; false when a file could not be copied.
inline bool copyTree(const QString& from, const QString& to) {
    QDirIterator files(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + source.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

// A copy of the bundle (the build's, with its executable) whose Info.plist names the ports given
// instead of 8787 and 8788. Empty on failure.
inline QString copyBundle(const QTemporaryDir& dir, quint16 primaryPort, quint16 secondaryPort) {
    const QString bundle = dir.path() + QStringLiteral("/Tarvo.app");
    if (!copyTree(QStringLiteral(TARVO_TEST_BUNDLE_DIR), bundle)) {
        return {};
    }
    QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
    if (!info.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString text = QString::fromUtf8(info.readAll());
    info.close();
    text.replace(QStringLiteral("127.0.0.1:8787"), QStringLiteral("127.0.0.1:%1").arg(primaryPort));
    text.replace(QStringLiteral("127.0.0.1:8788"), QStringLiteral("127.0.0.1:%1").arg(secondaryPort));
    if (!info.open(QIODevice::WriteOnly | QIODevice::Truncate) || info.write(text.toUtf8()) < 0) {
        return {};
    }
    return bundle;
}

// A D-Bus session bus of the test's own, so that the bus name Tarvo claims is not shared with
// other tests running at the same time.
class PrivateBus {
public:
    PrivateBus() = default;
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus() {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(5000);
        }
    }

    bool start() {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1"),
                        QStringLiteral("--address=unix:path=") + m_dir.path() + QStringLiteral("/bus")});
        if (!m_daemon.waitForStarted(TestSupport::patienceMilliseconds)) {
            return false;
        }
        const bool printed = TestSupport::waitUntil([this] {
            m_address += QString::fromUtf8(m_daemon.readAllStandardOutput());
            return m_address.contains(QLatin1Char('\n')) || m_daemon.state() == QProcess::NotRunning;
        });
        m_address = m_address.trimmed();
        return printed && !m_address.isEmpty();
    }

    const QString& address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// One run of the program; its standard output and error are collected.
class Run {
public:
    Run() = default;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // home: the temporary home (XDG folders below it); bus: the session bus address (empty: none);
    // platform: variables that set another platform than offscreen, such as a display's and the
    // accessibility bridge's (Atspi::Bus::joiningEnvironment).
    bool start(const QString& bundle, const QString& home, const QString& bus,
               const QProcessEnvironment& platform = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           bus.isEmpty() ? QStringLiteral("unix:path=/nonexistent/tarvo-test-bus") : bus);
        environment.insert(platform);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(bundle + QStringLiteral("/Contents/MacOS/Tarvo"), QStringList());
        return m_process.waitForStarted(TestSupport::patienceMilliseconds);
    }

    // Everything the program wrote so far.
    const QString& output() {
        m_output += QString::fromUtf8(m_process.readAll());
        return m_output;
    }

    [[nodiscard]] bool waitForOutput(const QString& text) {
        return TestSupport::waitUntil([this, &text] { return output().contains(text); });
    }

    // Sends the signal and waits for the end; true when the program ended by itself (not by a
    // signal).
    [[nodiscard]] bool signalAndWait(int signalNumber) {
        ::kill(static_cast<pid_t>(m_process.processId()), signalNumber);
        return waitForExit();
    }

    [[nodiscard]] bool waitForExit() {
        const bool finished = TestSupport::waitUntil([this] {
            output();
            return m_process.state() == QProcess::NotRunning;
        });
        output();
        return finished;
    }

    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QString m_output;
};

} // namespace TarvoProcess
