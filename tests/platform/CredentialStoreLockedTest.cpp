// The credential store against a real gnome-keyring whose login collection is locked and whose
// unlock prompt nobody answers: the calls return to the event loop at once, their continuations run
// in call order when the prompt ends, and the refused secret serves this session from memory only.
// Runs in a session of its own, so the locked keyring troubles no other test.
#include "CredentialStoreWaits.h"
#include "LockedKeyring.h"
#include "LogCapture.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using TestSupport::waitUntil;

using TestSupport::filesHolding;

TEST(CredentialStoreLocked, APromptLeftOpenCostsTheSavingNotTheSession) {
    TestSupport::LockedKeyring keyring;
    ASSERT_TRUE(keyring.lock());
    const QString account = QStringLiteral("sVPNPassword");
    const QString secret = QStringLiteral("kept-in-memory-5d2e");
    const LogCapture log;

    QStringList order;
    QTimer::singleShot(0, QCoreApplication::instance(), [&order] { order.append(QStringLiteral("timer")); });
    std::optional<bool> saved;
    CredentialStore::write(account, secret, [&](bool savedInService) {
        saved = savedInService;
        order.append(QStringLiteral("write"));
    });
    std::optional<std::optional<QString>> readBack;
    CredentialStore::read(account, [&](const std::optional<QString>& value) {
        readBack = value;
        order.append(QStringLiteral("read"));
    });
    EXPECT_TRUE(order.isEmpty()); // both returned before any answer

    // The keyring asks for its password and nobody answers: the event loop keeps running.
    ASSERT_TRUE(waitUntil([&] { return keyring.promptsBegun() > 0; }, 20000)) << "no unlock prompt began";
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(order, QStringList{QStringLiteral("timer")});

    // The prompt ends unanswered: the write is refused, the read after it gets the secret anyway.
    keyring.endPrompts();
    ASSERT_TRUE(waitUntil([&] { return readBack.has_value(); }, 20000));
    EXPECT_EQ(order, (QStringList{QStringLiteral("timer"), QStringLiteral("write"), QStringLiteral("read")}));
    EXPECT_EQ(saved, false);
    EXPECT_EQ(*readBack, secret);
    EXPECT_EQ(TestSupport::readSecret(account), secret); // for the rest of the session

    const QString report = log.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QStringLiteral("write of sVPNPassword failed"))) << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("sVPNPassword is kept in memory for this session only")));
    EXPECT_FALSE(report.contains(secret));
    EXPECT_EQ(filesHolding(secret), QStringList());

    // Removing it forgets the session's copy too.
    TestSupport::removeSecret(account);
    EXPECT_EQ(TestSupport::readSecret(account), std::nullopt);
}

} // namespace
