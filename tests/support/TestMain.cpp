// Entry point of every test program: the build folder as working folder, a test session of its own
// (started here when the program was not started in one), the program's own environment, an
// application object (widget tests get a QApplication), the main bundle pointed at the program's test
// bundle, then GoogleTest.
#include "platform/Bundle.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

#ifdef TARVO_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// Each program's own bundle, relative to the build folder, and the environment variables it needs
// ("NAME=value" lines; tarvo_add_test's ENVIRONMENT): a generated source of the program.
extern const char tarvoTestBundleDir[];
extern const char tarvoTestEnvironment[];

namespace {

// The paths the build hands a test program are relative to the build folder, so that a compiled test
// names no folder of the checkout. The build folder is the nearest folder above the program that holds
// the build's cache file, wherever the program is started from.
bool enterBuildFolder() {
    QDir folder =
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    do {
        if (folder.exists(QStringLiteral("CMakeCache.txt"))) {
            return QDir::setCurrent(folder.path());
        }
    } while (folder.cdUp());
    return false;
}

// Tests post session-wide signals, own bus names and write and delete the credential store's items,
// so they never run on a bus that a test session did not make for them: not the user's, whose
// keyring holds their real items. The session scripts name the bus they made.
bool inTestSession() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* testBus = std::getenv("TARVO_TEST_SESSION_BUS");
    return bus && testBus && *testBus && std::strcmp(bus, testBus) == 0;
}

// Runs this program again, with the same arguments, inside a headless session of its own; returns
// only when that cannot be done.
void restartInTestSession(int argc, char** argv) {
    const QByteArray program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toLocal8Bit();
    const QByteArray script = QByteArrayLiteral(TARVO_TEST_SESSION_SCRIPT);
    std::vector<char*> arguments{const_cast<char*>(script.constData()),
                                 const_cast<char*>(program.constData())};
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    std::fflush(nullptr);
    ::execv(script.constData(), arguments.data());
    std::fprintf(stderr, "test program: cannot start %s: %s\n", script.constData(), std::strerror(errno));
}

// The environment the program needs, set by the program itself, so that it runs the same from ctest,
// by hand and from an IDE: its own variables, and Qt's offscreen platform unless TARVO_TEST_WINDOWS
// asks for windows (the session has no display then anyway, see headless-session.sh).
void setOwnEnvironment() {
    if (qEnvironmentVariableIsEmpty("TARVO_TEST_WINDOWS")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    for (const QByteArray& line : QByteArray(tarvoTestEnvironment).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0) {
            qputenv(line.left(equals).constData(), line.mid(equals + 1));
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!enterBuildFolder()) {
        std::fprintf(stderr, "test program: no build folder above the program\n");
        return 2;
    }
    if (!inTestSession()) {
        // A program that a test session started but that finds another bus than the session's is
        // not started again: that would only happen once more.
        if (!std::getenv("TARVO_TEST_SESSION_BUS")) {
            restartInTestSession(argc, argv);
        }
        std::fprintf(stderr, "test program: refusing to run on this D-Bus session: it is not a test session "
                             "of its own (scripts/headless-session.sh), and tests would post signals and "
                             "change credential-store items there\n");
        return 2;
    }
    setOwnEnvironment();
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestApplication app(argc, argv);
    Bundle::setMainBundlePath(QDir(QString::fromUtf8(tarvoTestBundleDir)).absolutePath());
    return RUN_ALL_TESTS();
}
