// The real program's launch and the keyring of its desktop session: the removals an earlier run
// asked for and the keyring did not do are done, whoever is signed in, but for those of the account
// signed in now, whose items are its own again; the items an older program left without an owner go
// at every launch; and with nobody signed in every item an account left behind goes, whoever it was
// stored for.
#include "DevServerProcess.h"
#include "KeyringItems.h"
#include "TarvoProcess.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

namespace {

QString defaultsPath(const QString& home) {
    return home + QStringLiteral("/.config/Tarvo/com.tarvo.mac.plist");
}

TEST(LaunchKeyringTest, TheLaunchRemovesWhatIsDueItemsWithoutOwnerAndWithNobodySignedInEveryItem) {
    DevServerProcess server;
    ASSERT_TRUE(server.start());
    QTemporaryDir bundleDir;
    const QString bundle = TarvoProcess::copyBundle(bundleDir, server.primaryPort(), server.secondaryPort());
    ASSERT_FALSE(bundle.isEmpty());
    const QString bus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");

    const QVariantMap dueOfA{{"owner", "4242"}, {"item", "sVPNPassword"}};
    struct Case {
        const char* name;
        std::optional<qint64> signedIn; // the account signed in at the launch
        QVariantList due;               // what an earlier run recorded as due
        QStringList passwordOwners;     // the owners of the passwords' items after the launch
        QStringList keyOwners;          // the same for the pre-shared keys
    };
    const Case cases[] = {
        {"nobody signed in", std::nullopt, {}, {}, {}},
        {"nobody signed in, A's removal due", std::nullopt, {dueOfA}, {}, {}},
        {"B signed in, A's removal due", 5353, {dueOfA}, {"5353"}, {"4242"}},
        // A signed out with the keyring locked, then signed in again with an earlier program, which
        // left the removal due: A's items stay A's, and the password of A's profile reply supersedes
        // the removal.
        {"A signed in, A's removal due", 4242, {dueOfA}, {"4242", "5353"}, {"4242"}},
    };
    for (const Case& c : cases) {
        // Items of an older program that knew no owners (first: stored later, it would replace the
        // items of every owner), of A and of B.
        ASSERT_TRUE(TestSupport::putKeyringItem("sVPNPassword", "password of old", std::nullopt));
        ASSERT_TRUE(TestSupport::putKeyringItem("sVPNPassword", "password of A", QStringLiteral("4242")));
        ASSERT_TRUE(TestSupport::putKeyringItem("sVPNPassword", "password of B", QStringLiteral("5353")));
        ASSERT_TRUE(TestSupport::putKeyringItem("App_Psk", "key of A", QStringLiteral("4242")));
        ASSERT_EQ(TestSupport::keyringItemOwners("sVPNPassword"), (QStringList{"4242", "5353", "<none>"}));

        QTemporaryDir home;
        QVariantMap defaults{{"is_app_exist_before", true}, {"isUserLoggedIn", c.signedIn.has_value()}};
        if (c.signedIn) {
            defaults.insert("iClientId", *c.signedIn);
        }
        if (!c.due.isEmpty()) {
            defaults.insert("CredentialStore.pendingRemovals", c.due);
        }
        ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/.config/Tarvo")));
        QFile file(defaultsPath(home.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(PropertyList::toXml(defaults).value());
        file.close();

        TarvoProcess::Run tarvo;
        ASSERT_TRUE(tarvo.start(bundle, home.path(), bus)) << c.name;
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return TestSupport::keyringItemOwners("sVPNPassword") == c.passwordOwners &&
                   TestSupport::keyringItemOwners("App_Psk") == c.keyOwners;
        })) << c.name
            << ": " << qPrintable(TestSupport::keyringItemOwners("sVPNPassword").join(", ")) << "\n"
            << qPrintable(tarvo.output());
        ASSERT_TRUE(tarvo.signalAndWait(SIGTERM)) << c.name << "\n" << qPrintable(tarvo.output());
        const auto stored = PropertyList::fromFile(defaultsPath(home.path()));
        ASSERT_TRUE(stored.has_value()) << c.name;
        EXPECT_FALSE(stored->toMap().contains("CredentialStore.pendingRemovals")) << c.name;

        // What the case left goes before the next one.
        for (const char* item : {"sVPNPassword", "App_Psk"}) {
            GError* error = nullptr;
            secret_password_clear_sync(CredentialStoreSchema::schema(), nullptr, &error, "service",
                                       CredentialStoreSchema::kService, "account", item, nullptr);
            ASSERT_EQ(error, nullptr) << c.name;
        }
    }
}

} // namespace
