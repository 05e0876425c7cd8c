// tarvoLauncher as a real process: it starts Tarvo from the bundle that encloses it (wherever that
// bundle was moved), once, and quits when Tarvo is up; it starts nothing when Tarvo already runs;
// and it quits on "killLauncher" with Tarvo's identifier, not with another one. Each test has a
// private session bus of its own.
#include "launcher/Launcher.h"

#include "TestSupport.h"
#include "platform/DistributedNotificationCenter.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::waitUntil;

namespace {

TEST(LauncherPathTest, TarvoIsFoundFromTheLaunchersOwnBundle) {
    struct Case {
        const char* bundle;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"/opt/Tarvo.app/Contents/Library/LoginItems/tarvoLauncher.app",
         "/opt/Tarvo.app/Contents/MacOS/Tarvo"},
        {"/home/u/Moved Here/Tarvo.app/Contents/Library/LoginItems/tarvoLauncher.app/",
         "/home/u/Moved Here/Tarvo.app/Contents/MacOS/Tarvo"},
        {"/a/b/c", "/MacOS/Tarvo"},
        {"/a/b", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Launcher::mainExecutable(QString::fromUtf8(c.bundle)), c.expected) << c.bundle;
    }
}

class LauncherTest : public testing::Test {
protected:
    void SetUp() override {
        // A private bus.
        daemon.setProgram(QStringLiteral("dbus-daemon"));
        daemon.setArguments(
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        daemon.start();
        ASSERT_TRUE(daemon.waitForStarted(TestSupport::patienceMilliseconds));
        QByteArray output;
        ASSERT_TRUE(waitUntil([&] {
            output += daemon.readAllStandardOutput();
            return output.contains('\n');
        }));
        address = QString::fromUtf8(output.left(output.indexOf('\n')).trimmed());
        bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("launcher-test")));
        ASSERT_TRUE(bus->isConnected());

        // A bundle in a folder with a space, with a stand-in Tarvo that notes each start.
        const QString contents = dir.path() + QStringLiteral("/Moved Here/Tarvo.app/Contents");
        const QString launcherFolder =
            contents + QStringLiteral("/Library/LoginItems/tarvoLauncher.app/Contents/MacOS");
        ASSERT_TRUE(QDir().mkpath(contents + QStringLiteral("/MacOS")));
        ASSERT_TRUE(QDir().mkpath(launcherFolder));
        marker = dir.path() + QStringLiteral("/started.txt");
        QFile tarvo(contents + QStringLiteral("/MacOS/Tarvo"));
        ASSERT_TRUE(tarvo.open(QIODevice::WriteOnly));
        tarvo.write("#!/bin/sh\necho started >> \"$TARVO_TEST_MARKER\"\n");
        tarvo.close();
        ASSERT_TRUE(
            tarvo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        launcherPath = launcherFolder + QStringLiteral("/tarvoLauncher");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVO_LAUNCHER_PATH), launcherPath));
    }
    void TearDown() override {
        if (launcher.state() != QProcess::NotRunning) {
            launcher.kill();
            launcher.waitForFinished(5000);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("launcher-test"));
        daemon.kill();
        daemon.waitForFinished(5000);
    }

    void startLauncher() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        environment.insert(QStringLiteral("TARVO_TEST_MARKER"), marker);
        launcher.setProcessEnvironment(environment);
        launcher.setProgram(launcherPath);
        launcher.start();
        ASSERT_TRUE(launcher.waitForStarted(TestSupport::patienceMilliseconds));
    }
    int starts() const {
        QFile file(marker);
        return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
    }
    bool launcherQuit(int milliseconds = 5000) {
        return waitUntil([&] { return launcher.state() == QProcess::NotRunning; }, milliseconds) &&
               launcher.exitStatus() == QProcess::NormalExit && launcher.exitCode() == 0;
    }
    bool owned(const QString& name) const { return bus->interface()->isServiceRegistered(name).value(); }

    QTemporaryDir dir;
    QProcess daemon;
    QString address;
    std::unique_ptr<QDBusConnection> bus;
    QString marker;
    QString launcherPath;
    QProcess launcher;
};

TEST_F(LauncherTest, StartsTarvoOnceAndQuitsWhenItIsUp) {
    startLauncher();
    ASSERT_TRUE(waitUntil([&] { return starts() == 1; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return owned(QStringLiteral("com.tarvo.tarvoLauncher")); }));
    // Tarvo comes up (owns its name): the launcher's work is done.
    ASSERT_TRUE(bus->interface()->registerService(QStringLiteral("com.tarvo.mac")).isValid());
    EXPECT_TRUE(launcherQuit());
    EXPECT_EQ(starts(), 1);

    // At the next log-in Tarvo already runs: nothing is started.
    startLauncher();
    EXPECT_TRUE(launcherQuit());
    EXPECT_EQ(starts(), 1);
}

TEST_F(LauncherTest, QuitsOnKillLauncherWithTarvosIdentifierOnly) {
    startLauncher();
    ASSERT_TRUE(waitUntil([&] { return starts() == 1; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return owned(QStringLiteral("com.tarvo.tarvoLauncher")); }));
    DistributedNotificationCenter center(*bus);
    ASSERT_TRUE(center.post(QStringLiteral("killLauncher"), QStringLiteral("com.example.other")));
    // A round trip to the launcher after the notification: it still answers.
    const QDBusMessage ping =
        QDBusMessage::createMethodCall(QStringLiteral("com.tarvo.tarvoLauncher"), QStringLiteral("/"),
                                       QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    EXPECT_EQ(bus->call(ping, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(launcher.state(), QProcess::Running);

    ASSERT_TRUE(center.post(QStringLiteral("killLauncher"), QStringLiteral("com.tarvo.mac")));
    EXPECT_TRUE(launcherQuit(Launcher::mainProgramWaitMs / 2));
    EXPECT_EQ(starts(), 1);
}

} // namespace
