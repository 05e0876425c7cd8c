#include "platform/UserDefaults.h"

#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

class UserDefaultsTest : public testing::Test {
protected:
    QString path() const { return m_dir.path() + QStringLiteral("/Tarvo/com.tarvo.mac.plist"); }
    QTemporaryDir m_dir;
};

TEST_F(UserDefaultsTest, EveryTypeSurvivesAReloadWithItsType) {
    // XML property lists keep dates to the second.
    const QDateTime when(QDate(2026, 12, 16), QTime(10, 22, 48), QTimeZone::utc());
    const QVariantMap nested{{"inner", qint64(-5)}, {"list", QVariantList{true, 1.5, QStringLiteral("x")}}};
    {
        UserDefaults defaults(path());
        defaults.set("bool", true);
        defaults.set("int", qint64(-2147483649LL));
        defaults.set("small", 7); // an int is kept as an integer
        defaults.set("real", 0.25);
        defaults.set("text", QStringLiteral("Åland ✓"));
        defaults.set("date", when);
        defaults.set("data", QByteArray("\x00\x01\xff", 3));
        defaults.set("dict", nested);
        defaults.set("empty", QString());
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults reloaded(path());
    EXPECT_EQ(reloaded.object("bool").typeId(), QMetaType::Bool);
    EXPECT_TRUE(reloaded.holdsBool("bool"));
    EXPECT_EQ(reloaded.object("int"), QVariant(qint64(-2147483649LL)));
    EXPECT_EQ(reloaded.object("small").typeId(), QMetaType::LongLong);
    EXPECT_TRUE(reloaded.holdsNumber("small"));
    EXPECT_FALSE(reloaded.holdsNumber("bool"));
    EXPECT_EQ(reloaded.object("real").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(reloaded.doubleValue("real"), 0.25);
    EXPECT_EQ(reloaded.string("text"), QStringLiteral("Åland ✓"));
    EXPECT_TRUE(reloaded.holdsString("empty"));
    EXPECT_EQ(reloaded.object("date").toDateTime(), when);
    EXPECT_EQ(reloaded.object("data").toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reloaded.object("dict").toMap(), nested);
}

TEST_F(UserDefaultsTest, ReadersCoerceLikeThePlatform) {
    UserDefaults defaults(path());
    defaults.set("yes", QStringLiteral("YES"));
    defaults.set("zero-text", QStringLiteral("0"));
    defaults.set("number-text", QStringLiteral("42abc"));
    defaults.set("one", qint64(1));
    defaults.set("real", 2.9);
    EXPECT_TRUE(defaults.boolValue("yes"));
    EXPECT_FALSE(defaults.boolValue("zero-text"));
    EXPECT_TRUE(defaults.boolValue("one"));
    EXPECT_FALSE(defaults.boolValue("missing"));
    EXPECT_EQ(defaults.integer("number-text"), 42);
    EXPECT_EQ(defaults.integer("real"), 2);
    EXPECT_EQ(defaults.string("one"), QStringLiteral("1"));
    EXPECT_EQ(defaults.string("missing"), std::nullopt);
    EXPECT_FALSE(defaults.holdsString("one"));
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerButAreNeverWritten) {
    {
        UserDefaults defaults(path());
        defaults.registerDefaults({{"NSApplicationCrashOnExceptions", true}});
        defaults.set("stored", 1);
        EXPECT_TRUE(defaults.boolValue("NSApplicationCrashOnExceptions"));
        EXPECT_FALSE(defaults.contains("NSApplicationCrashOnExceptions"));
        defaults.set("NSApplicationCrashOnExceptions", false);
        EXPECT_FALSE(defaults.boolValue("NSApplicationCrashOnExceptions"));
        defaults.remove("NSApplicationCrashOnExceptions");
        EXPECT_TRUE(defaults.boolValue("NSApplicationCrashOnExceptions"));
    }
    UserDefaults reloaded(path());
    EXPECT_FALSE(reloaded.object("NSApplicationCrashOnExceptions").isValid());
    EXPECT_EQ(reloaded.integer("stored"), 1);
}

TEST_F(UserDefaultsTest, WritesAreSavedOnceTheEventLoopRuns) {
    UserDefaults defaults(path());
    defaults.set("later", QStringLiteral("value"));
    EXPECT_FALSE(QFile::exists(path())); // coalesced, not yet written
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(path()));
    const auto root = PropertyList::fromFile(path());
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->toMap().value("later").toString(), QStringLiteral("value"));
}

TEST_F(UserDefaultsTest, CorruptFileIsSetAsideAndDefaultsStartEmpty) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    for (const QByteArray& junk :
         {QByteArray("not a property list"), QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key>"),
          QByteArray("<plist version=\"1.0\"><array><true/></array></plist>")}) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(junk);
        file.close();

        testing::internal::CaptureStderr();
        UserDefaults defaults(path());
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find("starting with empty defaults"), std::string::npos);
        EXPECT_TRUE(defaults.dictionaryRepresentation().isEmpty());
        EXPECT_FALSE(QFile::exists(path()));

        const QStringList aside =
            QDir(QFileInfo(path()).absolutePath())
                .entryList({QStringLiteral("com.tarvo.mac.plist.corrupt-*")}, QDir::Files);
        ASSERT_FALSE(aside.isEmpty());
        QFile kept(QFileInfo(path()).absolutePath() + QLatin1Char('/') + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), junk); // nothing lost
        kept.close();
        kept.remove();
    }
}

TEST_F(UserDefaultsTest, ValuesWithoutPropertyListFormAreRefused) {
    UserDefaults defaults(path());
    testing::internal::CaptureStderr();
    defaults.set("bad", QVariant::fromValue(QSize(1, 2)));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(defaults.contains("bad"));
    EXPECT_TRUE(defaults.synchronize());
}

TEST(UserDefaultsStandard, LivesUnderTheConfigHome) {
    EXPECT_TRUE(UserDefaults::standardFilePath().endsWith(QStringLiteral("/Tarvo/com.tarvo.mac.plist")));
    EXPECT_EQ(&UserDefaults::standard(), &UserDefaults::standard());
}

} // namespace
