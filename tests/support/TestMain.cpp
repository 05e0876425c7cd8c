// Entry point of every test program: the build folder as working folder, an application object
// (widget tests get a QApplication), the main bundle pointed at the program's test bundle, then
// GoogleTest.
#include "platform/Bundle.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <gtest/gtest.h>

#ifdef TARVO_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// Each program's own bundle, relative to the build folder (a generated source of the program).
extern const char tarvoTestBundleDir[];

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

} // namespace

int main(int argc, char** argv) {
    if (!enterBuildFolder()) {
        std::fprintf(stderr, "test program: no build folder above the program\n");
        return 2;
    }
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestApplication app(argc, argv);
    Bundle::setMainBundlePath(QDir(QString::fromUtf8(tarvoTestBundleDir)).absolutePath());
    return RUN_ALL_TESTS();
}
