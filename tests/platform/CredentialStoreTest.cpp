#include "CredentialStoreWaits.h"

#include <gtest/gtest.h>

namespace {

// Runs against the real Secret Service of the test session (gnome-keyring).
TEST(CredentialStore, WriteReadReplaceAndDelete) {
    const QString account = QStringLiteral("tarvo-test-item");
    ASSERT_TRUE(TestSupport::removeSecret(account));
    EXPECT_EQ(TestSupport::readSecret(account), std::nullopt);

    ASSERT_TRUE(TestSupport::writeSecret(account, QStringLiteral("first ✓")));
    EXPECT_EQ(TestSupport::readSecret(account), QStringLiteral("first ✓"));

    ASSERT_TRUE(TestSupport::writeSecret(account, QStringLiteral("second")));
    EXPECT_EQ(TestSupport::readSecret(account), QStringLiteral("second"));

    EXPECT_EQ(TestSupport::readSecret(QStringLiteral("tarvo-other-item")), std::nullopt);

    ASSERT_TRUE(TestSupport::removeSecret(account));
    EXPECT_EQ(TestSupport::readSecret(account), std::nullopt);
    EXPECT_TRUE(TestSupport::removeSecret(account)); // deleting nothing is fine
}

// Every call returns before its answer, and the answers come in call order, so a read made right
// after a write (without waiting) sees it.
TEST(CredentialStore, CallsAnswerLaterInTheOrderTheyWereMade) {
    const QString account = QStringLiteral("tarvo-order-item");
    QStringList order;
    QTimer::singleShot(0, QCoreApplication::instance(), [&order] { order.append(QStringLiteral("timer")); });
    CredentialStore::write(account, QStringLiteral("one"), [&order](bool saved) {
        order.append(saved ? QStringLiteral("write") : QStringLiteral("write refused"));
    });
    std::optional<QString> seen;
    CredentialStore::read(account, [&](const std::optional<QString>& value) {
        seen = value;
        order.append(QStringLiteral("read"));
    });
    CredentialStore::remove(account, [&order](bool) { order.append(QStringLiteral("remove")); });
    EXPECT_TRUE(order.isEmpty());

    ASSERT_TRUE(TestSupport::waitUntil([&order] { return order.size() == 4; }));
    EXPECT_EQ(order, (QStringList{QStringLiteral("timer"), QStringLiteral("write"), QStringLiteral("read"),
                                  QStringLiteral("remove")}));
    EXPECT_EQ(seen, QStringLiteral("one"));
    EXPECT_EQ(TestSupport::readSecret(account), std::nullopt);
}

} // namespace
