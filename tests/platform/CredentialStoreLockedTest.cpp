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
#include <memory>

namespace {

using TestSupport::filesHolding;
using TestSupport::waitUntil;

// The answer to a removal of the item asked for with the keyring locked and its prompt dismissed
// (whether the keyring asks for its password or refuses at once, nobody unlocks it); none when no
// answer came.
std::optional<bool> removeWithThePromptDismissed(TestSupport::LockedKeyring& keyring, const QString& item) {
    if (!keyring.lock()) {
        ADD_FAILURE() << "the keyring could not be locked";
        return std::nullopt;
    }
    // Behind a shared pointer: an answer that comes after a wait gave up writes into no finished frame.
    const auto removed = std::make_shared<std::optional<bool>>();
    CredentialStore::remove(item, [removed](bool done) { *removed = done; });
    if (!waitUntil([&] { return removed->has_value() || keyring.promptsBegun() > 0; })) {
        return std::nullopt;
    }
    keyring.endPrompts();
    if (!waitUntil([&] { return removed->has_value(); })) {
        return std::nullopt;
    }
    return *removed;
}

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
    const LogCapture log;

    EXPECT_EQ(removeWithThePromptDismissed(keyring, item), false);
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

const QString kPassword = QStringLiteral("sVPNPassword");
const QString kOfA = QStringLiteral("4242");
const QList<PendingCredentialRemovals::Removal> kNothingDue;

// What a case left goes before the next one: the keyring unlocked, no item, nothing due, nobody
// signed in.
void startAfresh() {
    ASSERT_TRUE(TestSupport::LockedKeyring().unlock());
    CredentialStore::removeForEveryOwner(kPassword);
    ASSERT_TRUE(waitUntil([] { return CredentialStore::pendingRemovals() == 0; }));
    DefaultsKeys::pendingCredentialRemovals.remove();
    DefaultsKeys::clientId.remove();
}

// A's password in the keyring and the removal of it due, as A's sign-out with the keyring locked and
// its prompt dismissed leaves them, from a fresh start; nobody is signed in after it.
void leaveTheRemovalOfAsPasswordDue(TestSupport::LockedKeyring& keyring) {
    startAfresh();
    ASSERT_TRUE(TestSupport::putKeyringItem(kPassword, QStringLiteral("A's password"), kOfA));
    DefaultsKeys::clientId.set(4242);
    ASSERT_EQ(removeWithThePromptDismissed(keyring, kPassword), false);
    ASSERT_EQ(PendingCredentialRemovals::all(),
              (QList<PendingCredentialRemovals::Removal>{{kOfA, kPassword}}));
    DefaultsKeys::clientId.remove();
}

// A signs out with the keyring locked (the removal stays due) and signs in again: the password
// written for A supersedes the removal at once, whether the keyring took it or refused it (its prompt
// dismissed again), so the next launch keeps A's item, the one written now or the one from before.
TEST(CredentialStoreLocked, AWriteForTheAccountSupersedesItsDueRemovalWhetherOrNotTheKeyringTookIt) {
    for (const bool keyringTakesIt : {true, false}) {
        SCOPED_TRACE(keyringTakesIt ? "the keyring takes the write" : "the keyring refuses the write");
        TestSupport::LockedKeyring keyring;
        leaveTheRemovalOfAsPasswordDue(keyring);
        if (HasFatalFailure()) {
            return;
        }

        // A signs in again.
        DefaultsKeys::clientId.set(4242);
        if (keyringTakesIt) {
            ASSERT_TRUE(keyring.unlock());
        } else {
            ASSERT_TRUE(keyring.lock());
        }
        const int promptsBefore = keyring.promptsBegun();
        const auto kept = std::make_shared<std::optional<bool>>();
        CredentialStore::write(kPassword, QStringLiteral("A's password again"),
                               [kept](bool k) { *kept = k; });
        EXPECT_EQ(PendingCredentialRemovals::all(), kNothingDue);
        if (!keyringTakesIt) {
            ASSERT_TRUE(
                waitUntil([&] { return kept->has_value() || keyring.promptsBegun() > promptsBefore; }));
            keyring.endPrompts();
        }
        ASSERT_TRUE(waitUntil([&] { return kept->has_value(); }));
        EXPECT_EQ(*kept, keyringTakesIt);
        EXPECT_EQ(PendingCredentialRemovals::all(), kNothingDue);

        // The next launch, the keyring unlocked and A signed in.
        ASSERT_TRUE(keyring.unlock());
        CredentialStore::removeWhatIsDue();
        ASSERT_TRUE(waitUntil([] { return CredentialStore::pendingRemovals() == 0; }));
        EXPECT_EQ(TestSupport::keyringItemOwners(kPassword), QStringList{kOfA});
        EXPECT_EQ(TestSupport::keyringItem(kPassword),
                  keyringTakesIt ? QStringLiteral("A's password again") : QStringLiteral("A's password"));
        EXPECT_EQ(PendingCredentialRemovals::all(), kNothingDue);
    }
    startAfresh();
}

// A removal of A's password left due by an earlier program (which kept it due when A's write after
// a sign-in was refused) is not done while A is signed in: the launch keeps A's item and what this
// run knows of it, and the removal waits for A's next sign-out. Once A is signed out, it is done.
TEST(CredentialStoreLocked, ADueRemovalNeverTakesTheItemOfTheAccountSignedIn) {
    startAfresh();
    // An item of its own: this run's memory knows nothing of it.
    const QString item = QStringLiteral("tarvo-signed-in-item");
    ASSERT_TRUE(TestSupport::putKeyringItem(item, QStringLiteral("A's password"), kOfA));
    PendingCredentialRemovals::add({kOfA, item});
    DefaultsKeys::clientId.set(4242);
    const LogCapture log;

    CredentialStore::removeWhatIsDue();
    ASSERT_TRUE(TestSupport::waitForKeyringAnswers());
    EXPECT_EQ(TestSupport::keyringItemOwners(item), QStringList{kOfA});
    EXPECT_EQ(TestSupport::readSecret(item), QStringLiteral("A's password"));
    EXPECT_EQ(PendingCredentialRemovals::all(), (QList<PendingCredentialRemovals::Removal>{{kOfA, item}}));

    // Signed out: the next chance removes it.
    DefaultsKeys::clientId.remove();
    CredentialStore::removeWhatIsDue();
    ASSERT_TRUE(waitUntil([] { return CredentialStore::pendingRemovals() == 0; }));
    EXPECT_EQ(TestSupport::keyringItemOwners(item), QStringList());
    EXPECT_EQ(PendingCredentialRemovals::all(), kNothingDue);
    EXPECT_EQ(
        log.messages(QStringLiteral("CredentialStore: the removal of tarvo-signed-in-item waits: its account "
                                    "is signed in"))
            .size(),
        1)
        << qPrintable(log.lines().join(QLatin1Char('\n')));
}

// A removal that the locked keyring did not do is done as soon as the keyring is unlocked in the run
// (at the desktop's log-in, or for another program), with no prompt of its own and no launch; and
// when a read comes while the keyring can do it, before that read.
TEST(CredentialStoreLocked, ADueRemovalIsDoneOnceTheKeyringCanDoIt) {
    TestSupport::LockedKeyring keyring;
    leaveTheRemovalOfAsPasswordDue(keyring);
    if (HasFatalFailure()) {
        return;
    }
    DefaultsKeys::clientId.set(5353); // B signs in meanwhile
    const int promptsBefore = keyring.promptsBegun();

    // The unlock alone: no launch, no call of the run's.
    ASSERT_TRUE(keyring.unlock());
    EXPECT_TRUE(waitUntil([] { return TestSupport::keyringItemOwners(kPassword).isEmpty(); },
                          "A's item to go after the unlock"));
    ASSERT_TRUE(waitUntil([] { return CredentialStore::pendingRemovals() == 0; }));
    EXPECT_EQ(PendingCredentialRemovals::all(), kNothingDue);
    EXPECT_EQ(keyring.promptsBegun(), promptsBefore);

    // Due again (as an earlier run left it), the keyring unlocked with no unlock to tell: B's first read
    // of an item the run does not know goes to the keyring after the removal.
    ASSERT_TRUE(TestSupport::putKeyringItem(kPassword, QStringLiteral("A's password"), kOfA));
    PendingCredentialRemovals::add({kOfA, kPassword});
    EXPECT_EQ(TestSupport::readSecret(QStringLiteral("App_Psk")), std::nullopt);
    EXPECT_EQ(TestSupport::keyringItemOwners(kPassword), QStringList());
    EXPECT_EQ(PendingCredentialRemovals::all(), kNothingDue);
    startAfresh();
}

} // namespace
