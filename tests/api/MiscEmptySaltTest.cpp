#include "api/Misc.h"

#include <gtest/gtest.h>

// This program's bundle has empty SALT_TARVO and UNI_SPE: the signatures are plain digests.
TEST(MiscEmptySalt, SignaturesDigestTheDateAlone) {
    const QString date = QStringLiteral("2024-03-09 03:04:05");
    EXPECT_EQ(Misc::requestSignature(date), QStringLiteral("1f82f3c6b8a3257c9064d80d47ca939a"));
    EXPECT_EQ(Misc::peSignature(date), QStringLiteral("588c381856c45ada830e252f822eb44b"));
}
