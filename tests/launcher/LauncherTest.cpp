// tarvoLauncher as a real process: it starts Tarvo from the bundle that encloses it (wherever that
// bundle was moved), once, and quits when Tarvo is up; it starts nothing when Tarvo already runs;
// it quits on "killLauncher" with Tarvo's identifier, not with another one; and it gives up waiting
// for Tarvo after its wait. Each test has a private session bus of its own. The launcher's wait is
// set far beyond the tests' patience, so that only the behaviour under test can make it quit in
// time, and each quit is told apart by the reason the launcher gives for it.
#include "launcher/Launcher.h"

#include "TestSupport.h"
#include "platform/DistributedNotificationCenter.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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

TEST(LauncherWaitTest, TheSettingGivesTheWaitOrTheDefault) {
    const std::pair<const char*, int> cases[] = {
        {"", Launcher::defaultMainProgramWaitMs},
        {"250", 250},
        {" 1 ", 1},
        {"2147483647", 2147483647},
        {"2147483648", Launcher::defaultMainProgramWaitMs},
        {"0", Launcher::defaultMainProgramWaitMs},
        {"-5", Launcher::defaultMainProgramWaitMs},
        {"1.5", Launcher::defaultMainProgramWaitMs},
        {"soon", Launcher::defaultMainProgramWaitMs},
    };
    for (const auto& [setting, expected] : cases) {
        EXPECT_EQ(Launcher::mainProgramWaitMs(QByteArray(setting)), expected) << setting;
    }
}

class LauncherTest : public testing::Test {
protected:
    // Far beyond any wait of the tests: a launcher that quits within a test's patience was made to.
    static constexpr int kBeyondPatienceMs = 10 * TestSupport::patienceMilliseconds;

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

    void startLauncher(int waitMs = kBeyondPatienceMs) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        environment.insert(QStringLiteral("TARVO_TEST_MARKER"), marker);
        environment.insert(QString::fromLatin1(Launcher::kWaitEnvironmentVariable), QString::number(waitMs));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tarvo.platform.debug=true"));
        launcher.setProcessEnvironment(environment);
        launcher.setProgram(launcherPath);
        errorOutput.clear();
        launcher.start();
        ASSERT_TRUE(launcher.waitForStarted(TestSupport::patienceMilliseconds));
    }
    int starts() const {
        QFile file(marker);
        return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count('\n')) : 0;
    }
    // Whether the launcher ended by itself, normally, within the test's patience.
    bool launcherQuit() {
        const bool ended = waitUntil([&] { return launcher.state() == QProcess::NotRunning; });
        errorOutput += launcher.readAllStandardError();
        return ended && launcher.exitStatus() == QProcess::NormalExit && launcher.exitCode() == 0;
    }
    // The launcher's debug lines so far, without their category.
    QStringList lines() const {
        QStringList found;
        for (const QByteArray& line : errorOutput.split('\n')) {
            if (line.startsWith("tarvo.platform: ")) {
                found << QString::fromUtf8(line.mid(int(qstrlen("tarvo.platform: "))));
            }
        }
        return found;
    }
    // Why the launcher said it quit; empty when it did not say.
    std::string quitReason() const {
        const QStringList said = lines().filter(QRegularExpression(QStringLiteral("^quitting: ")));
        return said.size() == 1 ? said.first().mid(int(qstrlen("quitting: "))).toStdString() : std::string();
    }
    bool owned(const QString& name) const { return bus->interface()->isServiceRegistered(name).value(); }

    QTemporaryDir dir;
    QProcess daemon;
    QString address;
    std::unique_ptr<QDBusConnection> bus;
    QString marker;
    QString launcherPath;
    QProcess launcher;
    QByteArray errorOutput; // the launcher's standard error
};

TEST_F(LauncherTest, StartsTarvoOnceAndQuitsWhenItIsUp) {
    startLauncher();
    ASSERT_TRUE(waitUntil([&] { return starts() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return owned(QStringLiteral("com.tarvo.tarvoLauncher")); }));
    // Tarvo comes up (owns its name): the launcher's work is done.
    ASSERT_TRUE(bus->interface()->registerService(QStringLiteral("com.tarvo.mac")).isValid());
    EXPECT_TRUE(launcherQuit());
    EXPECT_EQ(quitReason(), "Tarvo is up");
    EXPECT_EQ(starts(), 1);

    // At the next log-in Tarvo already runs: nothing is started.
    startLauncher();
    EXPECT_TRUE(launcherQuit());
    EXPECT_EQ(quitReason(), "Tarvo already runs");
    EXPECT_EQ(starts(), 1);
}

TEST_F(LauncherTest, QuitsOnKillLauncherWithTarvosIdentifierOnly) {
    startLauncher();
    ASSERT_TRUE(waitUntil([&] { return starts() == 1; }));
    // The launcher takes its name once it listens for "killLauncher".
    ASSERT_TRUE(waitUntil([&] { return owned(QStringLiteral("com.tarvo.tarvoLauncher")); }));
    DistributedNotificationCenter center(*bus);
    ASSERT_TRUE(center.post(QStringLiteral("killLauncher"), QStringLiteral("com.example.other")));
    // The second notification arrives after the first, on the launcher's own event loop: that it
    // is the one the launcher quits on shows that the first one left it running.
    ASSERT_TRUE(center.post(QStringLiteral("killLauncher"), QStringLiteral("com.tarvo.mac")));
    EXPECT_TRUE(launcherQuit());
    EXPECT_EQ(lines().filter(QStringLiteral("killLauncher")).join(QLatin1Char('\n')).toStdString(),
              "killLauncher with the object com.example.other ignored\n"
              "quitting: killLauncher with the object com.tarvo.mac");
    EXPECT_EQ(starts(), 1);
}

// A Tarvo that sees the launcher's name posts "killLauncher" at once: the launcher must listen for it
// before it takes the name, or the notification may come before anyone listens and the launcher
// stays. What the launcher asked of the bus, in the order the bus received it, read by a monitor of
// the bus: its match for "killLauncher" comes before its request for the name.
TEST_F(LauncherTest, ListensForKillLauncherBeforeItTakesItsName) {
    QProcess monitor;
    monitor.setProcessChannelMode(QProcess::MergedChannels);
    monitor.start(QStringLiteral("dbus-monitor"),
                  {QStringLiteral("--address"), address, QStringLiteral("--monitor"),
                   QStringLiteral("type='method_call',interface='org.freedesktop.DBus'")});
    QString watched;
    // The calls seen so far, each its header line and then its arguments on indented lines; the
    // position of the first of a member with an argument (-1: none yet).
    const auto position = [&](const QString& member, const QString& argument) {
        watched += QString::fromUtf8(monitor.readAll());
        const QStringList calls = watched.split(QRegularExpression(QStringLiteral("\n(?=\\S)")));
        const QRegularExpression header(QStringLiteral("member=%1(\\s|$)").arg(member));
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if (calls[i].contains(header) && calls[i].contains(argument)) {
                return i;
            }
        }
        return qsizetype(-1);
    };
    // A monitor is told first that it lost its own name: from then on it sees every call.
    ASSERT_TRUE(waitUntil([&] { return position(QStringLiteral("NameLost"), QString()) >= 0; }))
        << qPrintable(watched);

    startLauncher();
    const QString launcherName = QStringLiteral("string \"com.tarvo.tarvoLauncher\"");
    const QString killLauncher = QStringLiteral("member='killLauncher'");
    ASSERT_TRUE(waitUntil([&] {
        return position(QStringLiteral("RequestName"), launcherName) >= 0 &&
               position(QStringLiteral("AddMatch"), killLauncher) >= 0;
    })) << qPrintable(watched);
    monitor.kill();
    monitor.waitForFinished(TestSupport::patienceMilliseconds);
    EXPECT_LT(position(QStringLiteral("AddMatch"), killLauncher),
              position(QStringLiteral("RequestName"), launcherName))
        << qPrintable(watched);
}

TEST_F(LauncherTest, GivesUpWaitingForTarvoAfterItsWait) {
    // The stand-in Tarvo never comes up.
    startLauncher(200);
    EXPECT_TRUE(launcherQuit());
    EXPECT_EQ(quitReason(), "Tarvo did not come up within 200 ms");
    EXPECT_TRUE(waitUntil([&] { return starts() == 1; }));
}

} // namespace
