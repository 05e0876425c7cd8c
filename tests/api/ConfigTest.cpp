/*
 * Checks how configuration values are looked up in the main bundle's property list: key names must
 * match exactly, text values are returned as they stand, and a missing list, a missing key or a
 * value that is not text ends the process. The normal reads use the bundle already set for the
 * run, while the fatal ones switch to a fixture bundle inside a child process.
 */
#include "api/Config.h"

#include "platform/Bundle.h"

#include <gtest/gtest.h>

namespace {

QString fixtureBundle(const char* name) {
    return QStringLiteral(TARVO_TEST_FIXTURES_DIR "/") + QLatin1String(name);
}

TEST(ConfigKeys, NamesMatchExactlyIncludingCase) {
    EXPECT_EQ(ConfigKeysInfo::fromName(QStringLiteral("UNI_SPE")), ConfigKeys::UNI_SPE);
    EXPECT_EQ(ConfigKeysInfo::fromName(QStringLiteral("uni_spe")), std::nullopt);
    EXPECT_EQ(ConfigKeysInfo::fromName(QStringLiteral("UNI_SPE ")), std::nullopt);
    // Going from key to name and back catches a name that is misspelt or used twice; the count
    // below must be raised when a key is added.
    for (ConfigKeys key : ConfigKeysInfo::all) {
        EXPECT_EQ(ConfigKeysInfo::fromName(ConfigKeysInfo::name(key)), key);
    }
    EXPECT_EQ(ConfigKeysInfo::all.size(), 16u);
}

TEST(Config, ReadsTextValuesOfTheMainBundle) {
    EXPECT_EQ(Config::value(ConfigKeys::QRT_CLIENT_ID), QStringLiteral("test-client"));
    EXPECT_EQ(Config::signatureSalt(), QStringLiteral("pepper"));
    // Comparing addresses requires a reference to one kept object, which equal text alone would
    // not show.
    EXPECT_EQ(&Config::vectorKey(), &Config::vectorKey()); // computed once, kept
    EXPECT_EQ(Config::vectorKey(), QStringLiteral("000102030405060708090a0b0c0d0e0f"));
}

TEST(ConfigDeathTest, EmptyTextIsAValueButWrongTypesAndMissingKeysStop) {
    // The death test runs its statement in a child process, so the changed bundle path and the
    // exit do not reach the other tests. Code 0 means the value was found and empty; a refused key
    // would exit with 70.
    EXPECT_EXIT(
        {
            Bundle::setMainBundlePath(fixtureBundle("BrokenBundle.app"));
            std::exit(Config::value(ConfigKeys::APP_UA).isEmpty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            Bundle::setMainBundlePath(fixtureBundle("BrokenBundle.app"));
            Config::value(ConfigKeys::UNI_SPE);
        },
        testing::ExitedWithCode(70), "Key: UNI_SPE not set in plist");
    EXPECT_EXIT(
        {
            Bundle::setMainBundlePath(fixtureBundle("BrokenBundle.app"));
            Config::value(ConfigKeys::SALT_TARVO);
        },
        testing::ExitedWithCode(70), "Key: SALT_TARVO not set in plist");
    EXPECT_EXIT(
        {
            Bundle::setMainBundlePath(fixtureBundle("BrokenBundle.app"));
            Config::value(ConfigKeys::VECTOR_KEY);
        },
        testing::ExitedWithCode(70), "Key: VECTOR_KEY not set in plist");
    EXPECT_EXIT(
        {
            Bundle::setMainBundlePath(fixtureBundle("NoSuchBundle.app"));
            Config::value(ConfigKeys::VECTOR_KEY);
        },
        testing::ExitedWithCode(70), "Plist not found");
}

} // namespace
