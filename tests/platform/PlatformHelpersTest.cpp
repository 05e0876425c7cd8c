#include "TestSupport.h"
#include "platform/AccountSession.h"
#include "platform/Bundle.h"
#include "platform/DefaultsKeys.h"
#include "platform/Dispatch.h"
#include "platform/PropertyList.h"
#include "platform/Uuid.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every key is declared once, with one scope: the sign-out's list and the list of what may stay are
// the two halves of the declarations.
TEST(DefaultsKeys, EveryKeyIsDeclaredOnceWithOneScope) {
    QStringList names;
    for (const DefaultsKeys::Key* key : DefaultsKeys::declared()) {
        EXPECT_FALSE(names.contains(key->name())) << key->name().toStdString() << " is declared twice";
        names.append(key->name());
    }
    const QStringList account = DefaultsKeys::accountKeyNames();
    const QStringList device = DefaultsKeys::declaredNames(DefaultsKeys::Scope::Device);
    EXPECT_EQ(account.size() + device.size(), names.size());
    for (const DefaultsKeys::Key* item : DefaultsKeys::credentialKeys) {
        EXPECT_TRUE(account.contains(item->name())) << item->name().toStdString();
    }
    for (const char* kept : {"sDeviceToken", "isUserLoggedIn", "mixpanel_events", "setting_redial_check"}) {
        EXPECT_TRUE(device.contains(QString::fromLatin1(kept))) << kept;
    }
}

// The check of what may stay reads what a defaults file holds: a key no declaration names is
// reported whatever the scope asked for, a key of the other scope too, and a registered default
// (kept in memory, never in the file) is not.
TEST(DefaultsKeys, AStoredKeyNoDeclarationNamesIsReported) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString path = home.filePath(QStringLiteral("com.tarvo.mac.plist"));
    {
        UserDefaults writer(path);
        writer.set(QStringLiteral("a_key_no_declaration_names"), true);
        DefaultsKeys::deviceToken.set(QStringLiteral("device"), writer);
        DefaultsKeys::clientId.set(4242, writer);
        ASSERT_TRUE(writer.synchronize());
    }
    UserDefaults file(path);
    file.registerDefaults({{QStringLiteral("a_registered_default"), true}});
    ASSERT_EQ(file.storedKeys(), QStringList({"a_key_no_declaration_names", "iClientId", "sDeviceToken"}));

    EXPECT_EQ(DefaultsKeys::storedKeysNotDeclared(DefaultsKeys::Scope::Device, file),
              QStringList({"a_key_no_declaration_names", "iClientId"}));
    EXPECT_EQ(DefaultsKeys::storedKeysNotDeclared(DefaultsKeys::Scope::Account, file),
              QStringList({"a_key_no_declaration_names", "sDeviceToken"}));

    // Without the key no declaration names, and with the account's key removed, nothing is reported.
    file.remove(QStringLiteral("a_key_no_declaration_names"));
    DefaultsKeys::clientId.remove(file);
    EXPECT_EQ(DefaultsKeys::storedKeysNotDeclared(DefaultsKeys::Scope::Device, file), QStringList());
}

// The end of a session tells whoever keeps the account's state, once the next session is current,
// in the order they registered; an observer whose owner is gone is not run.
TEST(AccountSession, TheEndOfASessionTellsItsObserversWhileTheyLive) {
    QStringList heard;
    auto owner = std::make_unique<QObject>();
    QObject keeper;
    const AccountSession::Ref ended = AccountSession::current();
    AccountSession::onEnd(owner.get(), [&] {
        heard << (ended->isCurrent() ? QStringLiteral("owner, in the ended session")
                                     : QStringLiteral("owner, in the next session"));
    });
    AccountSession::onEnd(&keeper, [&] { heard << QStringLiteral("keeper"); });
    AccountSession::end();
    EXPECT_EQ(heard, (QStringList{"owner, in the next session", "keeper"}));
    owner.reset();
    heard.clear();
    AccountSession::end();
    EXPECT_EQ(heard, QStringList{"keeper"});
}

// What a session keeps is its own: each change of who is signed in (a sign-in as a sign-out) begins
// a session whose parts are made anew on their first use, while work that holds the session before
// learns that it is over.
TEST(AccountSession, EachChangeBeginsASessionWithNothingOfTheOneBefore) {
    struct Attempts {
        int count = 1;
    };
    struct Flags {
        bool reconnected = false;
    };
    const std::function<void()> changes[] = {AccountSession::beginAccount, AccountSession::end};
    for (const auto& change : changes) {
        const AccountSession::Ref before = AccountSession::current();
        AccountSession::current()->part<Attempts>().count = 3;
        AccountSession::current()->part<Flags>().reconnected = true;
        ASSERT_EQ(AccountSession::current()->part<Attempts>().count, 3);
        ASSERT_TRUE(before->isCurrent());

        change();
        EXPECT_FALSE(before->isCurrent());
        EXPECT_TRUE(AccountSession::current()->isCurrent());
        EXPECT_NE(AccountSession::current(), before);
        EXPECT_EQ(AccountSession::current()->part<Attempts>().count, 1);
        EXPECT_FALSE(AccountSession::current()->part<Flags>().reconnected);
    }
}

TEST(PropertyList, NegativeAndLargeIntegersRoundTrip) {
    const QVariantMap values{{"neg", qint64(-1)},
                             {"min", std::numeric_limits<qint64>::min()},
                             {"max", std::numeric_limits<qint64>::max()},
                             {"zero", qint64(0)}};
    const auto xml = PropertyList::toXml(values);
    ASSERT_TRUE(xml.has_value());
    const auto back = PropertyList::fromBytes(*xml);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->toMap(), values);
    EXPECT_FALSE(PropertyList::fromBytes(QByteArray("junk")).has_value());
}

TEST(Bundle, FindsInfoAndResourcesOfTheMainBundle) {
    const Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.infoString("CFBundleIdentifier"), QStringLiteral("com.tarvo.mac"));
    EXPECT_EQ(bundle.infoString("NoSuchKey"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("NoSuchResource", "plist"), std::nullopt);

    const Bundle missing(QStringLiteral("/nonexistent/Tarvo.app"));
    EXPECT_FALSE(missing.infoDictionary().has_value());
}

TEST(Uuid, IsUpperCaseCanonicalAndNew) {
    const QString a = Uuid::makeString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(a)
            .hasMatch())
        << qPrintable(a);
    EXPECT_NE(a, Uuid::makeString());
}

TEST(Dispatch, BackgroundWorkHopsBackToTheMainThread) {
    std::atomic<bool> ranInBackground{false};
    bool ranOnMain = false;
    bool delayedOnMain = false;
    Dispatch::toBackground([&] {
        ranInBackground = !Dispatch::isMainThread();
        Dispatch::toMain([&] { ranOnMain = Dispatch::isMainThread(); });
        Dispatch::toMainAfter(10, [&] { delayedOnMain = Dispatch::isMainThread(); });
    });
    EXPECT_TRUE(TestSupport::waitUntil([&] { return ranOnMain && delayedOnMain; }));
    EXPECT_TRUE(ranInBackground);
}

TEST(Dispatch, MainQueueWorkIsNeverRunInline) {
    bool ran = false;
    Dispatch::toMain([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return ran; }));
}

} // namespace
