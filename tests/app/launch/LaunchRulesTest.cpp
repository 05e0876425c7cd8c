// The small rules of the launch and of the shared screen helpers, on a defaults store of the test's
// own: version bookkeeping, the device token, the e-mail check, the reset of the user's selections
// and the crash reporter's configuration.
#include "app/AppDelegate.h"
#include "app/CrashReporter.h"
#include "app/ScreenHelpers.h"
#include "app/VersionBookkeeping.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs each rule against the one process-wide defaults store and then reads back the keys it left
// there. The suite first points the XDG configuration and data folders into a temporary home, then
// each test starts by emptying the store. Some code under test is handed the store (version
// bookkeeping), while the device token and the reset reach it by themselves, so the fixture's
// reference has to be that same shared object. The crash reporter is shared by the process too,
// but emptying the store does not reset it.
class LaunchRulesTest : public testing::Test {
protected:
    // Runs before any fixture object exists, so the environment is set before the member below
    // asks for the store. The directory is static, so it outlives every test of the suite and is
    // removed only when the process ends.
    static void SetUpTestSuite() {
        static QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    }
    void SetUp() override { UserDefaults::standard().removePersistentDomain(); }

    UserDefaults& defaults = UserDefaults::standard();
};

// The update starts at the stored new version, not at the old one: with 1.0 and 1.1 stored and a
// bundle of 1.2 it reads 1.1 to 1.2, then 1.1 moves into the old key and the new key goes.
TEST_F(LaunchRulesTest, VersionBookkeepingActsOnWhatAnEarlierInstallationStored) {
    struct Case {
        QVariant oldVersion; // invalid: absent
        QVariant newVersion;
        QString bundleVersion;
        std::optional<std::pair<QString, QString>> update;
        QVariant oldAfter;
        QVariant newAfter;
    };
    const QString v10 = QStringLiteral("1.0"), v11 = QStringLiteral("1.1"), v12 = QStringLiteral("1.2");
    const Case cases[] = {
        // Old 1.0, new 1.1, bundle 1.2: the update from 1.1 to 1.2.
        {v10, v11, v12, std::pair{v11, v12}, v11, QVariant()},
        // No old version: both keys go, nothing is sent.
        {QVariant(), v11, v12, std::nullopt, QVariant(), QVariant()},
        // An old version that is not text counts as none.
        {qint64(10), v11, v12, std::nullopt, QVariant(), QVariant()},
        // No new version, or the bundle's: nothing changes.
        {v10, QVariant(), v12, std::nullopt, v10, QVariant()},
        {v10, v12, v12, std::nullopt, v10, v12},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, not for each case, so keys left by the previous row
        // have to go here.
        defaults.removePersistentDomain();
        defaults.set(QStringLiteral("app_old_version"), c.oldVersion);
        defaults.set(QStringLiteral("app_new_version"), c.newVersion);
        defaults.set(QStringLiteral("dont_show_rating_alert_again"), true);
        const auto update = VersionBookkeeping::record(defaults, c.bundleVersion);
        // Has to stop the test on a mismatch, because the lines below dereference the expected
        // pair whenever an update came back.
        ASSERT_EQ(update.has_value(), c.update.has_value());
        if (update) {
            EXPECT_EQ(update->from, c.update->first);
            EXPECT_EQ(update->to, c.update->second);
        }
        EXPECT_EQ(defaults.object(QStringLiteral("app_old_version")), c.oldAfter);
        EXPECT_EQ(defaults.object(QStringLiteral("app_new_version")), c.newAfter);
        // The flag was set to true above: an update must leave it stored as false, not merely
        // absent, and without an update it stays true.
        EXPECT_EQ(defaults.object(QStringLiteral("dont_show_rating_alert_again")),
                  QVariant(!c.update.has_value()));
    }
}

TEST_F(LaunchRulesTest, TheDeviceTokenIsStoredAsLowerCaseHex) {
    AppDelegate delegate;
    // Two bytes, 0x0A and 0xFF: the first shows that a leading zero is kept, both that the letters
    // stay lower case.
    delegate.didRegisterForRemoteNotifications(QByteArray::fromHex("0aff"));
    EXPECT_EQ(defaults.object(QStringLiteral("sDeviceToken")), QVariant(QStringLiteral("0aff")));
}

TEST_F(LaunchRulesTest, EmailAddressesMatchThePatternAsAWhole) {
    const std::pair<const char*, bool> cases[] = {
        {"a@b.cd", true},    {"first.last+tag@mail-host.example.com", true},
        {"a@b.c", false},   // a one-letter top-level part
        {"a@bcd", false},   // no dot in the domain
        {"a@b.cd ", false}, // a space after the address
        {" a@b.cd", false},  {"", false},
        {"a b@c.de", false}, {"a@b.c1", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(isValidEmail(QString::fromLatin1(text)), valid) << text;
    }
    // The top-level part may have 2 to 64 letters. With 65, a search that accepted a partial match
    // would still find a valid address in the first 64, so this also checks that the whole text is
    // matched.
    EXPECT_TRUE(isValidEmail(QStringLiteral("a@b.") + QString(64, QLatin1Char('x'))));
    EXPECT_FALSE(isValidEmail(QStringLiteral("a@b.") + QString(65, QLatin1Char('x'))));
}

TEST_F(LaunchRulesTest, ResetUserSelectionsClearsSelectionsFavouritesAndSettingsOnly) {
    const QStringList removed{
        QStringLiteral("favoriteLocationCountryIDsArray"),
        QStringLiteral("favoriteLocationCityIDsArray"),
        QStringLiteral("favoriteStreamingChannelIDsArray"),
        QStringLiteral("favoriteStreamingCountryIDsArray"),
        QStringLiteral("favoriteUnblockingCountryIDsArray"),
        QStringLiteral("favoriteTorrentCountryIDsArray"),
        QStringLiteral("selected_protocol_slug"),
        QStringLiteral("selected_protocol_id"),
        QStringLiteral("selected_protocol_number"),
        QStringLiteral("selected_protocol"),
        QStringLiteral("setting_redial_check"),
        QStringLiteral("setting_launch_startup_check"),
        QStringLiteral("setting_autoconnect_launch_check"),
        QStringLiteral("setting_disconnect_VPN_check"),
    };
    // Two of these share the "selected_" prefix with removed keys, so the reset has to go by exact
    // key and not by prefix.
    const QStringList kept{QStringLiteral("default_protocol"), QStringLiteral("selected_mood_type"),
                           QStringLiteral("selected_country_id"), QStringLiteral("iClientId")};
    // Every key gets a value first; otherwise the absence checked below would prove nothing.
    for (const QString& key : removed + kept) {
        defaults.set(key, QStringLiteral("x"));
    }
    resetUserSelections();
    for (const QString& key : removed) {
        EXPECT_FALSE(defaults.contains(key)) << qPrintable(key);
    }
    for (const QString& key : kept) {
        EXPECT_TRUE(defaults.contains(key)) << qPrintable(key);
    }
    // Set even when it was absent before.
    EXPECT_EQ(defaults.object(QStringLiteral("selected_country_automatic")), QVariant(true));
}

TEST_F(LaunchRulesTest, CrashReportingStartsOnlyWithAnAppSecret) {
    CrashReporter& reporter = CrashReporter::shared();
    // The unconfigured half has to come first: the reporter is one object for the process, and
    // once the second half has made the crash folder, its absence could no longer be checked.
    reporter.configure(QString());
    reporter.startAnalytics();
    reporter.startCrashes();
    EXPECT_FALSE(reporter.isConfigured());
    EXPECT_FALSE(reporter.isCrashesStarted());
    EXPECT_FALSE(QDir(CrashReporter::crashFolder()).exists());
    reporter.configure(QStringLiteral("secret"));
    reporter.startAnalytics();
    reporter.startCrashes();
    EXPECT_TRUE(reporter.isAnalyticsStarted());
    EXPECT_TRUE(reporter.isCrashesStarted());
    EXPECT_TRUE(QDir(CrashReporter::crashFolder()).exists());
    // The folder lies below the temporary data home set for the suite, so the user's own crash
    // folder is not the one used.
    EXPECT_TRUE(CrashReporter::crashFolder().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
}

} // namespace
