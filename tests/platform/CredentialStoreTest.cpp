#include "platform/CredentialStore.h"

#include <gtest/gtest.h>

namespace {

// Runs against the real Secret Service of the test session (gnome-keyring).
TEST(CredentialStore, WriteReadReplaceAndDelete) {
    const QString account = QStringLiteral("tarvo-test-item");
    ASSERT_TRUE(CredentialStore::remove(account));
    EXPECT_EQ(CredentialStore::read(account), std::nullopt);

    ASSERT_TRUE(CredentialStore::write(account, QStringLiteral("first ✓")));
    EXPECT_EQ(CredentialStore::read(account), QStringLiteral("first ✓"));

    ASSERT_TRUE(CredentialStore::write(account, QStringLiteral("second")));
    EXPECT_EQ(CredentialStore::read(account), QStringLiteral("second"));

    EXPECT_EQ(CredentialStore::read(QStringLiteral("tarvo-other-item")), std::nullopt);

    ASSERT_TRUE(CredentialStore::remove(account));
    EXPECT_EQ(CredentialStore::read(account), std::nullopt);
    EXPECT_TRUE(CredentialStore::remove(account)); // deleting nothing is fine
}

} // namespace
