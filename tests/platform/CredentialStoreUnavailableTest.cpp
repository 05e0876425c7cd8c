// The credential store in a session with no Secret Service: there is no clear-text fallback, so
// nothing lands in any file; every call tells its caller that the service failed, and the refused
// secret serves the rest of the session from memory until it is removed.
#include "CredentialStoreWaits.h"
#include "LockedKeyring.h"
#include "LogCapture.h"
#include "platform/PendingCredentialRemovals.h"
#include "platform/UserDefaults.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CredentialStoreUnavailable, NothingIsWrittenElsewhereAndTheCallerIsTold) {
    // Before the first call (the Secret Service connection is made once per process): a session bus
    // that is not there, and a home of the test's own where a fallback would have to write.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarvo-no-secret-service");
    qputenv("HOME", home.path().toUtf8());
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        qunsetenv(variable);
    }
    const QString secret = QStringLiteral("never-in-clear-7c1f");

    const LogCapture log;
    EXPECT_FALSE(TestSupport::writeSecret(QStringLiteral("sVPNPassword"), secret));
    EXPECT_EQ(TestSupport::readSecret(QStringLiteral("sVPNPassword")), secret);
    EXPECT_EQ(TestSupport::readSecret(QStringLiteral("App_Psk")), std::nullopt);
    EXPECT_FALSE(TestSupport::removeSecret(QStringLiteral("sVPNPassword")));
    EXPECT_EQ(TestSupport::readSecret(QStringLiteral("sVPNPassword")), std::nullopt);

    const QString report = log.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QStringLiteral("write of sVPNPassword failed"))) << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("sVPNPassword is kept in memory for this session only")));
    EXPECT_FALSE(report.contains(secret));
    // The one file written is the defaults', which records the removal still due (the item's name
    // and owner) and holds no secret.
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    QDirIterator files(home.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    QStringList found;
    while (files.hasNext()) {
        found.append(files.next());
    }
    EXPECT_EQ(found, QStringList{UserDefaults::standard().filePath()});
    EXPECT_EQ(TestSupport::filesHolding(secret), QStringList());
    EXPECT_EQ(PendingCredentialRemovals::all(),
              (QList<PendingCredentialRemovals::Removal>{{QString(), QStringLiteral("sVPNPassword")}}));
}

} // namespace
