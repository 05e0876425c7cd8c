// Entry point of every test program: an application object (widget tests get a QApplication),
// the main bundle pointed at the test bundle, then GoogleTest.
#include "platform/Bundle.h"

#include <gtest/gtest.h>

#ifdef TARVO_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestApplication app(argc, argv);
    Bundle::setMainBundlePath(QStringLiteral(TARVO_TEST_BUNDLE_DIR));
    return RUN_ALL_TESTS();
}
