// How a test program runs however it is started: offscreen, with no display of the caller's in its
// session, and with the environment it needs, which it sets for itself. A program started by hand
// from a desktop's terminal (its display variables set, Qt asked for the desktop's platform, no test
// session) starts a session of its own and runs there as it does under ctest.
#include "TestSupport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// A desktop terminal's environment: no test session, the desktop's display and platform. The display
// named does not exist, so a program that used it would fail at once.
QProcessEnvironment desktopEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "TARVO_TEST_SESSION_BUS", "TARVO_TEST_WINDOWS"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":54321"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("tarvo-test-no-such-display"));
    environment.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/nonexistent/.Xauthority"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

struct HandRun {
    bool ended = false;
    int exitCode = -1;
    QString output;
};

// The program started by hand from that terminal, until it ends.
HandRun runByHand(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(desktopEnvironment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    HandRun run;
    run.ended = TestSupport::waitUntil([&process] { return process.state() == QProcess::NotRunning; });
    if (!run.ended) {
        process.kill();
        process.waitForFinished(TestSupport::patienceMilliseconds);
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

TEST(TestSession, ThisProgramRunsOffscreenWithNoDisplay) {
    if (!qEnvironmentVariableIsEmpty("TARVO_TEST_WINDOWS")) {
        GTEST_SKIP() << "TARVO_TEST_WINDOWS asks for windows";
    }
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XAUTHORITY"}) {
        EXPECT_FALSE(qEnvironmentVariableIsSet(name)) << name;
    }
}

TEST(TestSession, AProgramStartedByHandFromADesktopRunsOffscreenInASessionOfItsOwn) {
    const HandRun run =
        runByHand(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=TestSession.ThisProgramRunsOffscreenWithNoDisplay")});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << qPrintable(run.output);
}

// The credential store's test without GLib's event loop needs QT_NO_GLIB: started by hand, without
// it, it runs as under ctest.
TEST(TestSession, AProgramStartedByHandSetsTheEnvironmentItNeeds) {
    const HandRun run = runByHand(QStringLiteral(TARVO_WITHOUT_GLIB_TEST), {});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << qPrintable(run.output);
}

} // namespace
