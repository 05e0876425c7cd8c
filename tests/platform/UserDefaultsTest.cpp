/*
 * Checks a settings store that keeps its values in one property-list file. Most tests follow one
 * path: an instance takes values and writes them, by synchronize or by a turn of the event loop,
 * then a second instance on the same path loads them, so what it answers can come only from the
 * file. Others look at the file from outside, at its permissions, its bytes, or what becomes of it
 * when it can't be read. Loading happens in the constructor, so a file must be in its intended
 * state before the instance is made.
 */
#include "platform/UserDefaults.h"

#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The temporary folder is new for each test, so no stored value passes from one to another.
class UserDefaultsTest : public testing::Test {
protected:
    // The inner folder does not exist at first; the store has to create it before its first write.
    QString path() const { return m_dir.path() + QStringLiteral("/Tarvo/com.tarvo.mac.plist"); }
    QTemporaryDir m_dir;
};

TEST_F(UserDefaultsTest, EveryTypeSurvivesAReloadWithItsType) {
    // XML property lists keep dates to the second.
    const QDateTime when(QDate(2026, 12, 16), QTime(10, 22, 48), QTimeZone::utc());
    const QVariantMap nested{{"inner", qint64(-5)}, {"list", QVariantList{true, 1.5, QStringLiteral("x")}}};
    {
        // The inner scope ends this instance before the second is made, so two instances never
        // hold the same file at once.
        UserDefaults defaults(path());
        defaults.set("bool", true);
        // One below the smallest 32-bit integer, so a store that narrowed integers would change
        // it.
        defaults.set("int", qint64(-2147483649LL));
        defaults.set("small", 7); // an int is kept as an integer
        defaults.set("real", 0.25);
        defaults.set("text", QStringLiteral("Åland ✓"));
        defaults.set("date", when);
        // The explicit length keeps the leading zero byte, where a plain C string would end.
        defaults.set("data", QByteArray("\x00\x01\xff", 3));
        defaults.set("dict", nested);
        defaults.set("empty", QString());
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults reloaded(path());
    // The type is checked on its own, since QVariant can convert a 1 to true and hide that a
    // boolean came back as a number.
    EXPECT_EQ(reloaded.object("bool").typeId(), QMetaType::Bool);
    EXPECT_TRUE(reloaded.holdsBool("bool"));
    EXPECT_EQ(reloaded.object("int"), QVariant(qint64(-2147483649LL)));
    EXPECT_EQ(reloaded.object("small").typeId(), QMetaType::LongLong);
    EXPECT_TRUE(reloaded.holdsNumber("small"));
    EXPECT_FALSE(reloaded.holdsNumber("bool"));
    EXPECT_EQ(reloaded.object("real").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(reloaded.doubleValue("real"), 0.25);
    EXPECT_EQ(reloaded.string("text"), QStringLiteral("Åland ✓"));
    // An empty string must come back as a stored string, not as a missing value.
    EXPECT_TRUE(reloaded.holdsString("empty"));
    EXPECT_EQ(reloaded.object("date").toDateTime(), when);
    EXPECT_EQ(reloaded.object("data").toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reloaded.object("dict").toMap(), nested);
}

TEST_F(UserDefaultsTest, ReadersCoerceLikeThePlatform) {
    UserDefaults defaults(path());
    defaults.set("yes", QStringLiteral("YES"));
    defaults.set("zero-text", QStringLiteral("0"));
    // The integer reader takes the leading digits and stops at the first letter: "42abc" reads as
    // 42.
    defaults.set("number-text", QStringLiteral("42abc"));
    defaults.set("one", qint64(1));
    // Read as an integer this gives 2: the fraction is cut off, not rounded.
    defaults.set("real", 2.9);
    EXPECT_TRUE(defaults.boolValue("yes"));
    EXPECT_FALSE(defaults.boolValue("zero-text"));
    EXPECT_TRUE(defaults.boolValue("one"));
    EXPECT_FALSE(defaults.boolValue("missing"));
    EXPECT_EQ(defaults.integer("number-text"), 42);
    EXPECT_EQ(defaults.integer("real"), 2);
    EXPECT_EQ(defaults.string("one"), QStringLiteral("1"));
    // A missing string is nullopt, so a caller can tell it from a stored empty one; a missing
    // boolean simply reads false.
    EXPECT_EQ(defaults.string("missing"), std::nullopt);
    EXPECT_FALSE(defaults.holdsString("one"));
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerButAreNeverWritten) {
    {
        UserDefaults defaults(path());
        // Registered values lie beneath the stored ones. The stored false below hides the
        // registered true, and removing it brings the true back; contains asks about stored values
        // alone.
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
    // The registration went with the first instance and left nothing in the file, while "stored"
    // was written.
    EXPECT_FALSE(reloaded.object("NSApplicationCrashOnExceptions").isValid());
    EXPECT_EQ(reloaded.integer("stored"), 1);
}

TEST_F(UserDefaultsTest, WritesAreSavedOnceTheEventLoopRuns) {
    UserDefaults defaults(path());
    defaults.set("later", QStringLiteral("value"));
    EXPECT_FALSE(QFile::exists(path())); // coalesced, not yet written
    // synchronize is not called here, so the file can come only from a save waiting in the event
    // loop.
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(path()));
    // Read with the property-list reader, not a second store, so the test sees what is really on
    // disk.
    const auto root = PropertyList::fromFile(path());
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->toMap().value("later").toString(), QStringLiteral("value"));
}

TEST_F(UserDefaultsTest, CorruptFileIsSetAsideAndDefaultsStartEmpty) {
    // No store has run yet to create the folder, and the junk file can't be opened for writing
    // without it.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // Junk of four kinds: no property list at all, XML cut off in the middle, a well-formed list
    // whose top is an array, and a binary dictionary with a NUL in its key. The array parses but
    // can't hold named values, so it is treated as corrupt too.
    for (const QByteArray& junk :
         {QByteArray("not a property list"), QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key>"),
          QByteArray("<plist version=\"1.0\"><array><true/></array></plist>"),
          // A binary dictionary whose key is UTF-16 "a" U+0000: libplist would abort walking it.
          QByteArray("bplist00\xD1\x01\x02\x62\x00\x61\x00\x00\x09\x08\x0B\x10"
                     "\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x03\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x11",
                     52)}) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(junk);
        file.close();

        // Capture starts before the constructor, where the file is read and the report written.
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
        // Each round removes the file it finds, so the first match belongs to the junk of this
        // round.
        QFile kept(QFileInfo(path()).absolutePath() + QLatin1Char('/') + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), junk); // nothing lost
        kept.close();
        kept.remove();
    }
}

// The mode bits of what is at the path, or -1 when nothing is.
int modeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Sets the process umask for the scope of the test.
class ScopedUmask {
public:
    // umask sets the new mask and returns the old one, so one call does both.
    explicit ScopedUmask(mode_t mask)
        : m_previous(::umask(mask)) {}
    // Runs also when a failed ASSERT leaves the test early.
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

TEST_F(UserDefaultsTest, FileAndFolderArePrivateWhateverTheUmaskAndStaySoOnRewrite) {
    // The object needs a name: an unnamed temporary would restore the old mask at the end of this
    // line.
    const ScopedUmask umask(022);
    const QString folder = QFileInfo(path()).absolutePath();
    {
        UserDefaults defaults(path());
        defaults.set("user_email", QStringLiteral("someone@example.com"));
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(modeOf(folder), 0700);
        EXPECT_EQ(modeOf(path()), 0600);
        // The atomic rewrite puts a new file in place: it is private before it gets there.
        defaults.set("user_name", QStringLiteral("someone"));
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(modeOf(path()), 0600);
    }
    // The temporary folder around ours existed before: left as it was.
    EXPECT_EQ(modeOf(m_dir.path()), 0700);
}

TEST_F(UserDefaultsTest, AnOpenFileAndFolderAreTightenedAtLoadWithTheirContentKept) {
    const QString folder = QFileInfo(path()).absolutePath();
    {
        UserDefaults defaults(path());
        defaults.set("user_email", QStringLiteral("someone@example.com"));
        ASSERT_TRUE(defaults.synchronize());
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are kept, not just the values, so a load that rewrote the file in another form
    // would be noticed.
    const QByteArray before = file.readAll();
    file.close();
    // The first instance is gone by now, so the open modes stay until the next load.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    UserDefaults reloaded(path());
    EXPECT_EQ(modeOf(path()), 0600);
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(reloaded.string("user_email").value_or(QString()), QStringLiteral("someone@example.com"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(UserDefaultsTest, ValuesWithoutPropertyListFormAreRefused) {
    UserDefaults defaults(path());
    testing::internal::CaptureStderr();
    // QSize is a valid QVariant but has no counterpart among property-list types.
    defaults.set("bad", QVariant::fromValue(QSize(1, 2)));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(defaults.contains("bad"));
    // The refused value must not stay behind and make the next save fail.
    EXPECT_TRUE(defaults.synchronize());
}

TEST(UserDefaultsStandard, LivesUnderTheConfigHome) {
    EXPECT_TRUE(UserDefaults::standardFilePath().endsWith(QStringLiteral("/Tarvo/com.tarvo.mac.plist")));
    // Comparing addresses shows that both calls return the same instance, not two stores on one
    // file.
    EXPECT_EQ(&UserDefaults::standard(), &UserDefaults::standard());
}

} // namespace
