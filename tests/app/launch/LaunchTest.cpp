// The real program started offscreen against devserver, with a home of its own: what crossed the
// socket at launch, what the launch stored, the single instance, a clean end on SIGTERM, and the
// crash report.
#include "DevServerProcess.h"
#include "TarvoProcess.h"
#include "platform/PropertyList.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Every reply of devserver comes this late, so that what the program did before its first reply is
// there to see.
constexpr int kReplyDelayMs = 4000;

QVariantMap storedDefaults(const QString& home) {
    const auto root = PropertyList::fromFile(home + QStringLiteral("/.config/Tarvo/com.tarvo.mac.plist"));
    return root && root->typeId() == QMetaType::QVariantMap ? root->toMap() : QVariantMap();
}

// Rows of the table in the store file; -1 when it cannot be read.
int storedRows(const QString& home, const char* table) {
    const QByteArray path = (home + QStringLiteral("/.local/share/Tarvo/TarvoMac.sqlite")).toUtf8();
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql = QByteArrayLiteral("SELECT COUNT(*) FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            rows = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// The countries of the bundle's catalogue file that are not marked deleted.
int bundledCountries(const QString& bundle) {
    QFile file(bundle + QStringLiteral("/Contents/Resources/Tarvo.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    int count = 0;
    const QJsonArray countries = QJsonDocument::fromJson(file.readAll())["body"]["country"].toArray();
    for (const QJsonValue& country : countries) {
        count += country["is_deleted"].toInt() == 1 ? 0 : 1;
    }
    return count;
}

QList<QJsonObject> requestsTo(const DevServerProcess& server, const QString& path) {
    QList<QJsonObject> found;
    for (const QJsonObject& entry : server.log()) {
        if (entry[QStringLiteral("path")].toString() == path) {
            found.append(entry);
        }
    }
    return found;
}

// The mode bits of what is at the path, or -1 when nothing is.
int modeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Every file and folder below the home's XDG folders (and those folders) whose mode is not private,
// as "path mode" lines; the XDG folders are made by the program when missing, as here.
QStringList openEntries(const QString& home) {
    QStringList open;
    for (const char* folder : {"/.config", "/.local", "/.local/share", "/.cache"}) {
        const QString path = home + QLatin1String(folder);
        if (QFileInfo::exists(path) && modeOf(path) != 0700) {
            open.append(QStringLiteral("%1 %2").arg(path).arg(modeOf(path), 0, 8));
        }
    }
    for (const char* top : {"/.config", "/.local/share", "/.cache"}) {
        QDirIterator entries(home + QLatin1String(top),
                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            const int expected = entries.fileInfo().isDir() ? 0700 : 0600;
            if (modeOf(path) != expected) {
                open.append(QStringLiteral("%1 %2").arg(path).arg(modeOf(path), 0, 8));
            }
        }
    }
    return open;
}

// Sets the process umask (inherited by the program started) for the scope of a test.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask)
        : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

class LaunchTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new DevServerProcess();
        ASSERT_TRUE(server->start({QStringLiteral("--delay"), QString::number(kReplyDelayMs)}));
        bundleDir = new QTemporaryDir();
        home = new QTemporaryDir();
        bundle = TarvoProcess::copyBundle(*bundleDir, server->primaryPort(), server->secondaryPort());
        ASSERT_FALSE(bundle.isEmpty());
    }
    static void TearDownTestSuite() {
        delete server;
        delete bundleDir;
        delete home;
    }

    static inline DevServerProcess* server = nullptr;
    static inline QTemporaryDir* bundleDir = nullptr;
    static inline QTemporaryDir* home = nullptr;
    static inline QString bundle;
};

// The tests below run in order: the first launch, then a second one in the same home.
TEST_F(LaunchTest, FirstLaunchImportsTheBundleThenAsksForTokenAndConfigurationAndEndsCleanly) {
    TarvoProcess::PrivateBus bus;
    ASSERT_TRUE(bus.start());
    TarvoProcess::Run tarvo;
    ASSERT_TRUE(tarvo.start(bundle, home->path(), bus.address()));

    ASSERT_TRUE(TestSupport::waitUntil([] { return !server->log().isEmpty(); }))
        << qPrintable(tarvo.output());
    // No reply has come back yet, and the bundle's catalogue is in the store already.
    EXPECT_EQ(storedRows(home->path(), "Countries"), bundledCountries(bundle));
    EXPECT_GT(storedRows(home->path(), "Countries"), 0);

    ASSERT_TRUE(TestSupport::waitUntil([] {
        return !requestsTo(*server, QStringLiteral("/premium/mac/6.3.0/config.json")).isEmpty() &&
               !requestsTo(*server, QStringLiteral("/premium/mac/global-config.json")).isEmpty() &&
               !requestsTo(*server, QStringLiteral("/api/v2/token/authorize")).isEmpty();
    })) << qPrintable(tarvo.output());
    for (const char* path : {"/premium/mac/6.3.0/config.json", "/premium/mac/global-config.json"}) {
        const auto requests = requestsTo(*server, QString::fromLatin1(path));
        ASSERT_EQ(requests.size(), 1) << path;
        EXPECT_EQ(requests.front()[QStringLiteral("method")].toString(), QStringLiteral("GET"));
        EXPECT_EQ(requests.front()[QStringLiteral("port")].toString(), QStringLiteral("primary"));
    }
    // The token request is the first request of the API.
    QJsonObject firstApiRequest;
    for (const QJsonObject& entry : server->log()) {
        if (entry[QStringLiteral("path")].toString().startsWith(QStringLiteral("/api/"))) {
            firstApiRequest = entry;
            break;
        }
    }
    EXPECT_EQ(firstApiRequest[QStringLiteral("method")].toString(), QStringLiteral("POST"));
    EXPECT_EQ(firstApiRequest[QStringLiteral("path")].toString(), QStringLiteral("/api/v2/token/authorize"));

    // A second start finds the first one, brings its window to the front and ends at once.
    TarvoProcess::Run second;
    ASSERT_TRUE(second.start(bundle, home->path(), bus.address()));
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_TRUE(tarvo.waitForOutput(QStringLiteral("reopened; the main window comes to the front")))
        << qPrintable(tarvo.output());

    ASSERT_TRUE(tarvo.signalAndWait(SIGTERM));
    EXPECT_EQ(tarvo.process().exitStatus(), QProcess::NormalExit) << qPrintable(tarvo.output());
    EXPECT_EQ(tarvo.process().exitCode(), 0);

    const QVariantMap defaults = storedDefaults(home->path());
    EXPECT_EQ(defaults.value(QStringLiteral("is_app_exist_before")), QVariant(true));
    EXPECT_EQ(defaults.value(QStringLiteral("App_IsConnectionMadeInThisSession")), QVariant(false));
    static const QRegularExpression upperUuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(upperUuid.match(defaults.value(QStringLiteral("App_LaunchSessionId")).toString()).hasMatch())
        << qPrintable(defaults.value(QStringLiteral("App_LaunchSessionId")).toString());
    // Crash reporting is configured (the build has an app secret): its folder is ready.
    EXPECT_TRUE(QFileInfo(home->path() + QStringLiteral("/.local/share/Tarvo/crashes")).isDir());
}

TEST_F(LaunchTest, ASecondLaunchKeepsTheProtocolChosenInBetweenAndReportsACrash) {
    const QString plist = home->path() + QStringLiteral("/.config/Tarvo/com.tarvo.mac.plist");
    QVariantMap defaults = storedDefaults(home->path());
    const QString firstSession = defaults.value(QStringLiteral("App_LaunchSessionId")).toString();
    ASSERT_FALSE(firstSession.isEmpty());
    defaults.insert(QStringLiteral("selected_protocol"), QStringLiteral("WireGuard"));
    defaults.insert(QStringLiteral("selected_protocol_id"), qint64(4));
    QFile file(plist);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(PropertyList::toXml(defaults).value());
    file.close();

    // No session bus this time: the program starts all the same.
    const int requestsBefore = server->log().size();
    TarvoProcess::Run tarvo;
    ASSERT_TRUE(tarvo.start(bundle, home->path(), QString()));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server->log().size() > requestsBefore + 2; }))
        << qPrintable(tarvo.output());
    EXPECT_TRUE(tarvo.output().contains(QStringLiteral("no D-Bus session bus")));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return storedDefaults(home->path()).value(QStringLiteral("App_LaunchSessionId")) != firstSession;
    }));

    // A crash leaves a report in the crash folder, and the process still ends by its signal.
    ASSERT_TRUE(tarvo.signalAndWait(SIGSEGV));
    EXPECT_EQ(tarvo.process().exitStatus(), QProcess::CrashExit);
    const QDir crashes(home->path() + QStringLiteral("/.local/share/Tarvo/crashes"));
    const QStringList reports = crashes.entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    QFile report(crashes.filePath(reports.front()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    EXPECT_TRUE(text.contains("signal 11")) << text.constData();
    EXPECT_TRUE(text.contains("backtrace:"));

    defaults = storedDefaults(home->path());
    EXPECT_EQ(defaults.value(QStringLiteral("selected_protocol")), QVariant(QStringLiteral("WireGuard")));
    EXPECT_EQ(defaults.value(QStringLiteral("selected_protocol_id")), QVariant(qint64(4)));
    EXPECT_EQ(defaults.value(QStringLiteral("is_app_exist_before")), QVariant(true));
}

TEST_F(LaunchTest, BrokenBundleResourcesLeaveDebugLinesAndTheProgramStartsAllTheSame) {
    QTemporaryDir dir;
    QTemporaryDir otherHome;
    const QString broken = TarvoProcess::copyBundle(dir, server->primaryPort(), server->secondaryPort());
    ASSERT_FALSE(broken.isEmpty());
    const QString resources = broken + QStringLiteral("/Contents/Resources/");
    for (const auto& [name, content] : {std::pair{"Service.plist", "not a property list"},
                                        std::pair{"Tarvo.json", "{\"body\": [truncated"}}) {
        QFile file(resources + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    ASSERT_TRUE(QFile::remove(resources + QStringLiteral("smartconnect_premium.json")));

    TarvoProcess::Run tarvo;
    ASSERT_TRUE(tarvo.start(broken, otherHome.path(), QString()));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return storedDefaults(otherHome.path()).contains(QStringLiteral("App_LaunchSessionId"));
    })) << qPrintable(tarvo.output());
    ASSERT_TRUE(tarvo.signalAndWait(SIGTERM));
    EXPECT_EQ(tarvo.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tarvo.process().exitCode(), 0);
    EXPECT_TRUE(tarvo.output().contains(QStringLiteral("Service.plist is not a property-list dictionary")))
        << qPrintable(tarvo.output());
    EXPECT_TRUE(tarvo.output().contains(QStringLiteral("no smartconnect_premium.json")));
    EXPECT_EQ(storedRows(otherHome.path(), "Countries"), 0);
}

// The account's data stays the user's: with the common umask 022, every file the program makes under
// the XDG folders is 0600 and every folder 0700; files found more open are tightened at the next
// start with their content kept.
TEST_F(LaunchTest, EverythingTheProgramCreatesIsPrivateAndOpenFilesAreTightenedAtStart) {
    const ScopedUmask umask(022);
    QTemporaryDir ownHome;
    const auto launchOnce = [&](const QString& previousSession) {
        TarvoProcess::Run tarvo;
        ASSERT_TRUE(tarvo.start(bundle, ownHome.path(), QString()));
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            const QVariant session =
                storedDefaults(ownHome.path()).value(QStringLiteral("App_LaunchSessionId"));
            return session.isValid() && session.toString() != previousSession &&
                   storedRows(ownHome.path(), "Countries") > 0;
        })) << qPrintable(tarvo.output());
        ASSERT_TRUE(tarvo.signalAndWait(SIGTERM));
        EXPECT_EQ(tarvo.process().exitCode(), 0) << qPrintable(tarvo.output());
    };
    launchOnce(QString());
    EXPECT_EQ(openEntries(ownHome.path()), QStringList());
    const QString plist = ownHome.path() + QStringLiteral("/.config/Tarvo/com.tarvo.mac.plist");
    const QString store = ownHome.path() + QStringLiteral("/.local/share/Tarvo/TarvoMac.sqlite");
    EXPECT_EQ(modeOf(plist), 0600);
    EXPECT_EQ(modeOf(store), 0600);

    // Opened up by hand (as an older version left them), with a key of the user's own.
    QVariantMap defaults = storedDefaults(ownHome.path());
    defaults.insert(QStringLiteral("user_email"), QStringLiteral("someone@example.com"));
    QFile file(plist);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(PropertyList::toXml(defaults).value());
    file.close();
    const int countries = storedRows(ownHome.path(), "Countries");
    for (const QString& path : {plist, store}) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    }
    for (const char* folder : {"/.config/Tarvo", "/.local/share/Tarvo"}) {
        ASSERT_EQ(::chmod(QFile::encodeName(ownHome.path() + QLatin1String(folder)).constData(), 0755), 0);
    }

    launchOnce(defaults.value(QStringLiteral("App_LaunchSessionId")).toString());
    EXPECT_EQ(openEntries(ownHome.path()), QStringList());
    EXPECT_EQ(storedDefaults(ownHome.path()).value(QStringLiteral("user_email")),
              QVariant(QStringLiteral("someone@example.com")));
    EXPECT_EQ(storedRows(ownHome.path(), "Countries"), countries);
}

// A binary defaults file whose dictionary key holds NUL once made the property-list library abort at
// every start. Now the program starts normally and the file is set aside with its bytes.
TEST_F(LaunchTest, ADefaultsFileWithANulInAKeyIsSetAsideAndTheProgramStarts) {
    QTemporaryDir ownHome;
    const QString folder = ownHome.path() + QStringLiteral("/.config/Tarvo");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray hostile("bplist00\xD1\x01\x02\x62\x00\x61\x00\x00\x09\x08\x0B\x10"
                             "\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x03\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x11",
                             52);
    QFile file(folder + QStringLiteral("/com.tarvo.mac.plist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(hostile);
    file.close();

    TarvoProcess::Run tarvo;
    ASSERT_TRUE(tarvo.start(bundle, ownHome.path(), QString()));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return storedDefaults(ownHome.path()).contains(QStringLiteral("App_LaunchSessionId"));
    })) << qPrintable(tarvo.output());
    ASSERT_TRUE(tarvo.signalAndWait(SIGTERM));
    EXPECT_EQ(tarvo.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tarvo.process().exitCode(), 0) << qPrintable(tarvo.output());

    const QStringList aside =
        QDir(folder).entryList({QStringLiteral("com.tarvo.mac.plist.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << qPrintable(tarvo.output());
    QFile kept(folder + QLatin1Char('/') + aside.front());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), hostile);
}

} // namespace
