#include "CredentialStoreWaits.h"
#include "KeyringItems.h"
#include "LogCapture.h"
#include "platform/AccountSession.h"
#include "platform/DefaultsKeys.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::keyringItem;

// Runs against the real Secret Service of the test session (gnome-keyring): what the store answers
// this run, and what the keyring keeps for the next one.
TEST(CredentialStore, WriteReadReplaceAndDelete) {
    const QString account = QStringLiteral("tarvo-test-item");
    ASSERT_TRUE(TestSupport::removeSecret(account));
    EXPECT_EQ(TestSupport::readSecret(account), std::nullopt);
    EXPECT_EQ(keyringItem(account), std::nullopt);

    ASSERT_TRUE(TestSupport::writeSecret(account, QStringLiteral("first ✓")));
    EXPECT_EQ(TestSupport::readSecret(account), QStringLiteral("first ✓"));
    EXPECT_EQ(keyringItem(account), QStringLiteral("first ✓"));

    ASSERT_TRUE(TestSupport::writeSecret(account, QStringLiteral("second")));
    EXPECT_EQ(TestSupport::readSecret(account), QStringLiteral("second"));
    EXPECT_EQ(keyringItem(account), QStringLiteral("second"));

    EXPECT_EQ(TestSupport::readSecret(QStringLiteral("tarvo-other-item")), std::nullopt);

    ASSERT_TRUE(TestSupport::removeSecret(account));
    EXPECT_EQ(TestSupport::readSecret(account), std::nullopt);
    EXPECT_EQ(keyringItem(account), std::nullopt);
    EXPECT_TRUE(TestSupport::removeSecret(account)); // deleting nothing is fine
}

// Every call returns before its answer. What this run wrote or removed is answered from memory on
// the next turn of the event loop, ahead of the keyring; the keyring's own answers come in call
// order, so it ends up holding the last write.
TEST(CredentialStore, MemoryAnswersFirstAndTheKeyringKeepsTheCallOrder) {
    const QString account = QStringLiteral("tarvo-order-item");
    QStringList order;
    QTimer::singleShot(0, QCoreApplication::instance(), [&order] { order.append(QStringLiteral("timer")); });
    CredentialStore::write(account, QStringLiteral("one"), [&order](bool kept) {
        order.append(kept ? QStringLiteral("write one") : QStringLiteral("write one refused"));
    });
    std::optional<QString> seen;
    CredentialStore::read(account, [&](const std::optional<QString>& value) {
        seen = value;
        order.append(QStringLiteral("read"));
    });
    CredentialStore::remove(account, [&order](bool) { order.append(QStringLiteral("remove")); });
    std::optional<QString> afterRemoval = QStringLiteral("<no answer>");
    CredentialStore::read(account, [&](const std::optional<QString>& value) {
        afterRemoval = value;
        order.append(QStringLiteral("read after the removal"));
    });
    CredentialStore::write(account, QStringLiteral("two"), [&order](bool kept) {
        order.append(kept ? QStringLiteral("write two") : QStringLiteral("write two refused"));
    });
    EXPECT_TRUE(order.isEmpty());

    ASSERT_TRUE(TestSupport::waitUntil([&order] { return order.size() == 6; }));
    EXPECT_EQ(order, (QStringList{QStringLiteral("timer"), QStringLiteral("read"),
                                  QStringLiteral("read after the removal"), QStringLiteral("write one"),
                                  QStringLiteral("remove"), QStringLiteral("write two")}));
    EXPECT_EQ(seen, QStringLiteral("one"));
    EXPECT_EQ(afterRemoval, std::nullopt);
    EXPECT_EQ(TestSupport::readSecret(account), QStringLiteral("two"));
    EXPECT_EQ(keyringItem(account), QStringLiteral("two"));
    ASSERT_TRUE(TestSupport::removeSecret(account));
}

// An item an earlier run left is not known to this run: the read asks the keyring, and later reads
// find it in memory.
TEST(CredentialStore, AnItemOfAnEarlierRunIsReadFromTheKeyring) {
    const QString account = QStringLiteral("tarvo-earlier-item");
    ASSERT_TRUE(TestSupport::putKeyringItem(account, QStringLiteral("from an earlier run")));
    EXPECT_EQ(TestSupport::readSecret(account), QStringLiteral("from an earlier run"));
    EXPECT_EQ(TestSupport::readSecret(account), QStringLiteral("from an earlier run"));
    ASSERT_TRUE(TestSupport::removeSecret(account));
    EXPECT_EQ(keyringItem(account), std::nullopt);
}

// A sign-out voids what the signed-out session still waits for: continuations of calls made before
// it do not run, while the calls themselves still take effect.
TEST(CredentialStore, ContinuationsOfASignedOutSessionDoNotRun) {
    const QString account = QStringLiteral("tarvo-session-item");
    QStringList ran;
    CredentialStore::write(account, QStringLiteral("before the sign-out"),
                           [&ran](bool) { ran.append(QStringLiteral("write")); });
    CredentialStore::read(account,
                          [&ran](const std::optional<QString>&) { ran.append(QStringLiteral("read")); });
    CredentialStore::read(QStringLiteral("tarvo-unknown-item"), [&ran](const std::optional<QString>&) {
        ran.append(QStringLiteral("keyring read"));
    });
    AccountSession::end();
    ASSERT_TRUE(TestSupport::waitForKeyringAnswers());
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(ran, QStringList());
    EXPECT_EQ(keyringItem(account), QStringLiteral("before the sign-out"));
    ASSERT_TRUE(TestSupport::removeSecret(account));
}

// A write still waiting for its turn gives way to a removal of its item asked for after it (a
// sign-out removing the account's secrets): the keyring never gets that secret, so nothing is left
// behind when the removal itself fails (a keyring locked again, its prompt dismissed), and the
// write's caller hears that the secret was not kept. Writes of other items keep their turn.
TEST(CredentialStore, AQueuedWriteGivesWayToALaterRemovalOfItsItem) {
    const QString account = QStringLiteral("tarvo-removed-while-queued");
    const QString other = QStringLiteral("tarvo-queued-neighbour");
    const LogCapture log;
    // The first call keeps the service busy, so the next ones wait in the queue.
    CredentialStore::read(QStringLiteral("tarvo-queue-head"), [](const std::optional<QString>&) {});
    std::optional<bool> kept;
    CredentialStore::write(account, QStringLiteral("never kept"), [&kept](bool k) { kept = k; });
    std::optional<bool> neighbourKept;
    CredentialStore::write(other, QStringLiteral("kept"), [&neighbourKept](bool k) { neighbourKept = k; });
    CredentialStore::remove(account);
    ASSERT_TRUE(TestSupport::waitForKeyringAnswers());
    ASSERT_TRUE(TestSupport::processQueuedWork());

    EXPECT_EQ(kept, false);
    EXPECT_EQ(log.messages(QStringLiteral("CredentialStore: %1 is kept by the Secret Service").arg(account)),
              QStringList());
    EXPECT_EQ(keyringItem(account), std::nullopt);
    EXPECT_EQ(TestSupport::readSecret(account), std::nullopt);
    EXPECT_EQ(neighbourKept, true);
    EXPECT_EQ(keyringItem(other), QStringLiteral("kept"));
    ASSERT_TRUE(TestSupport::removeSecret(other));
}

// An item belongs to the account signed in when it was stored: a read for any other account (or
// for nobody) finds nothing, whether the item is this run's or the keyring's from an earlier run,
// and an item an older program left without an owner is read for nobody.
TEST(CredentialStore, AnItemIsReadOnlyForTheAccountItWasStoredFor) {
    const auto signedIn = [](const std::optional<qint64>& clientId) {
        if (clientId) {
            DefaultsKeys::clientId.set(*clientId);
        } else {
            DefaultsKeys::clientId.remove();
        }
    };
    const auto ownerText = [](const std::optional<qint64>& clientId) {
        return clientId ? QString::number(*clientId) : QString();
    };
    struct Case {
        const char* name;
        bool storedThisRun;              // else left in the keyring by an earlier run
        std::optional<qint64> storedFor; // the signed-in account then
        bool withoutOwner;               // an earlier run of an older program
        std::optional<qint64> readFor;   // the signed-in account at the read
        bool found;
    };
    const Case cases[] = {
        {"this run's item read by its account", true, 4242, false, 4242, true},
        {"this run's item read by the next account", true, 4242, false, 5353, false},
        {"this run's item read with nobody signed in", true, 4242, false, std::nullopt, false},
        {"an earlier run's item read by its account", false, 4242, false, 4242, true},
        {"an earlier run's item read by another account", false, 4242, false, 5353, false},
        {"an earlier run's item of nobody read by an account", false, std::nullopt, false, 5353, false},
        {"an older program's item read by an account", false, 4242, true, 4242, false},
        {"an older program's item read with nobody signed in", false, std::nullopt, true, std::nullopt,
         false},
    };
    int index = 0;
    for (const Case& c : cases) {
        // An item of its own, so that no earlier case's memory answers.
        const QString account = QStringLiteral("tarvo-owned-item-%1").arg(++index);
        const QString secret = QStringLiteral("secret of case %1").arg(index);
        if (c.storedThisRun) {
            signedIn(c.storedFor);
            ASSERT_TRUE(TestSupport::writeSecret(account, secret)) << c.name;
        } else {
            ASSERT_TRUE(TestSupport::putKeyringItem(
                account, secret, c.withoutOwner ? std::nullopt : std::optional(ownerText(c.storedFor))))
                << c.name;
        }
        signedIn(c.readFor);
        EXPECT_EQ(TestSupport::readSecret(account), c.found ? std::optional(secret) : std::nullopt) << c.name;
        // The keyring keeps the item for its owner whoever asked.
        EXPECT_EQ(TestSupport::keyringItemOwners(account),
                  QStringList{c.withoutOwner ? QStringLiteral("<none>") : ownerText(c.storedFor)})
            << c.name;
        CredentialStore::removeForEveryOwner(account);
        ASSERT_TRUE(TestSupport::waitForKeyringAnswers()) << c.name;
        EXPECT_EQ(TestSupport::keyringItemOwners(account), QStringList()) << c.name;
    }
    DefaultsKeys::clientId.remove();
}

// Items an older program left without an owner go, whoever is signed in; the items of an owner
// (nobody's included) stay, and what this run knows of them too.
TEST(CredentialStore, ItemsWithoutAnOwnerGoAndTheOthersStay) {
    const QString account = QStringLiteral("tarvo-sweep-item");
    // The older program's first: stored later, it would replace the items of every owner.
    ASSERT_TRUE(TestSupport::putKeyringItem(account, QStringLiteral("an older program's"), std::nullopt));
    DefaultsKeys::clientId.set(4242);
    ASSERT_TRUE(TestSupport::writeSecret(account, QStringLiteral("the signed-in account's")));
    ASSERT_TRUE(TestSupport::putKeyringItem(account, QStringLiteral("nobody's"), QString()));
    ASSERT_TRUE(
        TestSupport::putKeyringItem(account, QStringLiteral("another account's"), QStringLiteral("5353")));
    ASSERT_EQ(TestSupport::keyringItemOwners(account), (QStringList{"", "4242", "5353", "<none>"}));

    CredentialStore::removeWithoutOwner(account);
    ASSERT_TRUE(TestSupport::waitUntil([] { return CredentialStore::pendingRemovals() == 0; }));
    EXPECT_EQ(TestSupport::keyringItemOwners(account), (QStringList{"", "4242", "5353"}));
    EXPECT_EQ(TestSupport::readSecret(account), QStringLiteral("the signed-in account's"));
    // Nothing left to remove: nothing happens.
    CredentialStore::removeWithoutOwner(account);
    ASSERT_TRUE(TestSupport::waitUntil([] { return CredentialStore::pendingRemovals() == 0; }));
    EXPECT_EQ(TestSupport::keyringItemOwners(account), (QStringList{"", "4242", "5353"}));

    CredentialStore::removeForEveryOwner(account);
    ASSERT_TRUE(TestSupport::waitForKeyringAnswers());
    EXPECT_EQ(TestSupport::keyringItemOwners(account), QStringList());
    DefaultsKeys::clientId.remove();
}

} // namespace
