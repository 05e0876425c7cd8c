// The credential store in an event loop without GLib's dispatcher (QT_NO_GLIB=1, which the program
// sets for itself), where the Secret Service's answers could never arrive: every call is answered on
// the next turn of the event loop, from this run's memory or with a refusal, and says why.
#include "CredentialStoreWaits.h"
#include "LogCapture.h"

#include <QAbstractEventDispatcher>
#include <gtest/gtest.h>

namespace {

TEST(CredentialStoreWithoutGlib, AnswersFromMemoryOrRefusesAtOnce) {
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_TRUE(dispatcher);
    ASSERT_FALSE(dispatcher->inherits("QEventDispatcherGlib")) << "the program sets QT_NO_GLIB=1 for itself";
    const QString account = QStringLiteral("sVPNPassword");
    const QString secret = QStringLiteral("memory-only-81c4");
    const LogCapture log;

    std::optional<bool> kept;
    CredentialStore::write(account, secret, [&kept](bool keptAcrossRuns) { kept = keptAcrossRuns; });
    std::optional<std::optional<QString>> written;
    CredentialStore::read(account, [&written](const std::optional<QString>& value) { written = value; });
    std::optional<std::optional<QString>> unknown;
    CredentialStore::read(QStringLiteral("App_Psk"),
                          [&unknown](const std::optional<QString>& value) { unknown = value; });
    EXPECT_FALSE(kept || written || unknown); // not inside the calls
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(kept, false);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, secret);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(*unknown, std::nullopt);

    std::optional<bool> removed;
    CredentialStore::remove(account, [&removed](bool fromService) { removed = fromService; });
    std::optional<std::optional<QString>> afterRemoval;
    CredentialStore::read(account,
                          [&afterRemoval](const std::optional<QString>& value) { afterRemoval = value; });
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(removed, false); // the keyring's item, if any, is left as it is
    ASSERT_TRUE(afterRemoval.has_value());
    EXPECT_EQ(*afterRemoval, std::nullopt);

    const QString report = log.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QStringLiteral("sVPNPassword is kept in memory for this session only: the "
                                               "Secret Service cannot answer without GLib's event loop")))
        << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("App_Psk is not known in this session")));
    EXPECT_FALSE(report.contains(secret));
}

} // namespace
