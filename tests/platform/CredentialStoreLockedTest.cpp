// The credential store against a real gnome-keyring whose login collection is locked and whose
// unlock prompt nobody answers: what this run wrote or removed is answered from memory at once,
// while the keyring's calls wait on the prompt in call order; a secret this run has not seen waits
// for the keyring; the prompt's end decides only that the written secret is not kept across runs.
// Runs in a session of its own, so the locked keyring troubles no other test.
#include "CredentialStoreWaits.h"
#include "KeyringItems.h"
#include "LockedKeyring.h"
#include "LogCapture.h"
#include "platform/DefaultsKeys.h"
#include "platform/PendingCredentialRemovals.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::filesHolding;
using TestSupport::waitUntil;

TEST(CredentialStoreLocked, APromptLeftOpenHoldsOnlyTheKeyringNotTheRun) {
    // Left by an earlier run, before the keyring is locked.
    const QString earlierItem = QStringLiteral("App_Psk");
    ASSERT_TRUE(TestSupport::putKeyringItem(earlierItem, QStringLiteral("earlier-run-key")));
    TestSupport::LockedKeyring keyring;
    ASSERT_TRUE(keyring.lock());
    const QString account = QStringLiteral("sVPNPassword");
    const QString secret = QStringLiteral("kept-in-memory-5d2e");
    const LogCapture log;

    QStringList order;
    std::optional<bool> kept;
    CredentialStore::write(account, secret, [&](bool keptAcrossRuns) {
        kept = keptAcrossRuns;
        order.append(QStringLiteral("write"));
    });
    std::optional<std::optional<QString>> readBack;
    CredentialStore::read(account, [&](const std::optional<QString>& value) {
        readBack = value;
        order.append(QStringLiteral("read"));
    });
    std::optional<std::optional<QString>> earlier;
    CredentialStore::read(earlierItem, [&](const std::optional<QString>& value) {
        earlier = value;
        order.append(QStringLiteral("earlier item"));
    });
    EXPECT_TRUE(order.isEmpty()); // every call returned before its answer

    // The keyring asks for its password and nobody answers: the run's own secret is answered
    // meanwhile, the earlier run's item waits for the keyring.
    ASSERT_TRUE(waitUntil([&] { return keyring.promptsBegun() > 0; })) << "no unlock prompt began";
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(order, QStringList{QStringLiteral("read")});
    ASSERT_TRUE(readBack.has_value());
    EXPECT_EQ(*readBack, secret);
    EXPECT_EQ(TestSupport::readSecretFromMemory(account), secret);

    // A removal is answered from memory at once too, while the keyring still waits.
    const QString removedItem = QStringLiteral("tarvo-removed-item");
    CredentialStore::write(removedItem, QStringLiteral("short-lived"));
    CredentialStore::remove(removedItem);
    EXPECT_EQ(TestSupport::readSecretFromMemory(removedItem), std::nullopt);
    EXPECT_FALSE(kept.has_value());
    EXPECT_FALSE(earlier.has_value());

    // The prompt ends unanswered: the keyring kept nothing, the run keeps its secret.
    keyring.endPrompts();
    ASSERT_TRUE(waitUntil([&] { return earlier.has_value(); }));
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("read"), QStringLiteral("write"), QStringLiteral("earlier item")}));
    EXPECT_EQ(kept, false);
    EXPECT_EQ(TestSupport::readSecretFromMemory(account), secret); // for the rest of the session

    const QString report = log.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QStringLiteral("write of sVPNPassword failed"))) << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("sVPNPassword is kept in memory for this session only")));
    EXPECT_FALSE(report.contains(secret));
    EXPECT_EQ(filesHolding(secret), QStringList());

    // Removing it forgets the session's copy too.
    EXPECT_TRUE(TestSupport::removeSecret(account));
    EXPECT_EQ(TestSupport::readSecretFromMemory(account), std::nullopt);
}

// A sign-out's removal that the locked keyring did not do (its prompt dismissed; the keyring reports
// no error then, it just removes nothing) stays due: the caller hears so, the log says so, and the
// defaults record it. The next launch, with the keyring unlocked and the next account signed in,
// removes the item of the account it was asked for, and only that one.
TEST(CredentialStoreLocked, ARemovalTheKeyringDidNotDoStaysDueUntilTheNextLaunch) {
    // An earlier test may have left the keyring locked.
    ASSERT_TRUE(TestSupport::LockedKeyring().unlock());
    const QString item = QStringLiteral("sVPNPassword");
    ASSERT_TRUE(TestSupport::putKeyringItem(item, QStringLiteral("password of A"), QStringLiteral("4242")));
    ASSERT_TRUE(TestSupport::putKeyringItem(item, QStringLiteral("password of B"), QStringLiteral("5353")));
    DefaultsKeys::clientId.set(4242);
    TestSupport::LockedKeyring keyring;
    ASSERT_TRUE(keyring.lock());
    const LogCapture log;

    std::optional<bool> removed;
    CredentialStore::remove(item, [&removed](bool done) { removed = done; });
    // Whether the keyring asks for its password or refuses at once, nobody unlocks it.
    ASSERT_TRUE(waitUntil([&] { return removed.has_value() || keyring.promptsBegun() > 0; }));
    keyring.endPrompts();
    ASSERT_TRUE(waitUntil([&] { return removed.has_value(); }));
    EXPECT_EQ(removed, false);
    EXPECT_EQ(CredentialStore::pendingRemovals(), 0);
    EXPECT_EQ(TestSupport::keyringItemOwners(item), (QStringList{"4242", "5353"}));
    EXPECT_EQ(PendingCredentialRemovals::all(),
              (QList<PendingCredentialRemovals::Removal>{{QStringLiteral("4242"), item}}));
    EXPECT_EQ(
        log.messages(QStringLiteral("CredentialStore: sVPNPassword is still in the Secret Service")).size(),
        1)
        << qPrintable(log.lines().join(QLatin1Char('\n')));
    // The sign-out goes on: nothing of A is read for B meanwhile.
    DefaultsKeys::clientId.set(5353);

    // The next launch, the keyring unlocked at the desktop's log-in.
    ASSERT_TRUE(keyring.unlock());
    CredentialStore::removeWhatIsDue();
    ASSERT_TRUE(waitUntil([] { return CredentialStore::pendingRemovals() == 0; }));
    EXPECT_EQ(TestSupport::keyringItemOwners(item), QStringList{"5353"});
    EXPECT_EQ(PendingCredentialRemovals::all(), QList<PendingCredentialRemovals::Removal>());
    EXPECT_EQ(TestSupport::readSecret(item), QStringLiteral("password of B"));
    DefaultsKeys::clientId.remove();
}

} // namespace
