// The store file: where it lives, its exact layout, migration of older files, damaged files, running
// without a file, and the application delegate's save.
#include "GatedText.h"
#include "StoreTestSupport.h"
#include "app/AppDelegate.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/ObjectModel.h"
#include "store/PersistentStoreCoordinator.h"
#include "store/SqliteDatabase.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "store/entities/Proxy_Channel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using namespace StoreTestSupport;

namespace {

// Every table of the store and its columns after Z_PK, as "name:kind": i = INTEGER NOT NULL DEFAULT 0
// (Int16, Bool), r = REAL NOT NULL DEFAULT 0 (Float), t = TEXT (NULL when unset), k = a nullable
// INTEGER row key (to-one relationship, link-table columns). A text lists are sorted by keeps its sort
// key in a column of the store's own after the others, Z_SORTKEY_<attribute>, and a text they are
// searched for its search key after those, Z_SEARCHKEY_<attribute>.
const std::map<QString, QString> expectedLayout = {
    {"Countries", "country_id:i country_name:t country_iso_code:t slug:t is_virtual:i country_latitude:r "
                  "country_longitude:r status:i is_deleted:i is_updated:i Z_SORTKEY_country_name:t "
                  "Z_SEARCHKEY_country_name:t"},
    {"Cities", "city_id:i city_name:t country_id:i status:i is_deleted:i is_updated:i country:k protocols:k "
               "Z_SORTKEY_city_name:t Z_SEARCHKEY_city_name:t"},
    {"Data_Centers",
     "datacenter_id:i datacenter_name:t datacenter_country_id:i datacenter_city_id:i "
     "datacenter_host_name:t datacenter_ping_ip_address:t status:i is_deleted:i is_updated:i"},
    {"Protocols",
     "protocol_id:i protocol_name:t protocol_number:i protocol_description:t slug:t is_default:i "
     "status:i is_deleted:i is_updated:i"},
    {"Purposes",
     "purpose_id:i purpose_title:t purpose_cta:t purpose_icon_url:t purpose_description:t "
     "purpose_screen_template:i purpose_recommendedProtocol:i status:i is_deleted:i is_updated:i"},
    {"Channels",
     "channels_id:i channels_title:t channels_recommend_protocol:t purpose_id:i status:i is_deleted:i "
     "is_updated:i countries:k purposes:k"},
    {"Advance_Features", "advance_feature_id:i name:t slug:t advance_feature_description:t show_configure:i "
                         "status:i is_deleted:i is_updated:i"},
    {"Proxy_Channel",
     "channel_id:i channel_name:t channel_url:t channel_icon_url:t channel_order:i category_id:i "
     "category_name:t status:i is_deleted:i is_updated:i Z_SEARCHKEY_channel_name:t"},
    {"Failovers", "failover_id:i failover:t is_deleted:i is_updated:i Z_SORTKEY_failover:t"},
    {"Proxy_Channel_Failover", "failover_id:i failover:t is_deleted:i is_updated:i"},
    {"HelpContent", "contentID:i contentTitle:t contentDescription:t sort_order:i is_deleted:i is_updated:i"},
    {"External_Links",
     "ip_to_location_url:t support:t privacy_policy:t terms_conditions:t download_link:t "
     "android_download_link:t windows_download_link:t mac_download_link:t ios_download_link:t "
     "share_link:t"},
    {"Country_Purposes", "country_purpose_id:i country_id:i purpose_id:i status:i is_deleted:i is_updated:i"},
    {"Country_Protocols",
     "country_protocol_id:i country_id:i protocol_id:i status:i is_deleted:i is_updated:i"},
    {"City_Protocols", "city_protocol_id:i city_id:i protocol_id:i status:i is_deleted:i is_updated:i"},
    {"Country_Channels",
     "country_channels_id:i country_id:i channel_id:i purpose_id:i status:i is_deleted:i is_updated:i"},
    {"Country_Advance_Feature", "country_advance_feature_id:i advance_feature_id:i country_id:i purpose_id:i "
                                "status:i is_deleted:i is_updated:i"},
    {"Advance_Feature_Failovers",
     "advance_feature_failover_id:i advance_feature_id:i failover_id:i country_id:i "
     "protocol_id:i is_deleted:i is_updated:i"},
    {"Country_Failovers", "country_failover_id:i country_id:i failover_id:i is_deleted:i is_updated:i"},
    {"City_Failovers", "city_failover_id:i city_id:i failover_id:i is_deleted:i is_updated:i"},
    {"Protocol_Failovers", "protocol_failover_id:i protocol_id:i failover_id:i is_deleted:i is_updated:i"},
    {"Purpose_Failovers", "purpose_failover_id:i purpose_id:i failover_id:i is_deleted:i is_updated:i"},
    {"Proxy_Channel_Failover_Relation",
     "relation_id:i channel_id:i protocol_id:i failover_id:i is_deleted:i is_updated:i"},
    {"Countries_cities", "owner:k member:k"},
    {"Countries_datacenters", "owner:k member:k"},
    {"Countries_purposes", "owner:k member:k"},
    {"Cities_datacenters", "owner:k member:k"},
    {"Purposes_countries", "owner:k member:k"},
    {"Purposes_channels", "owner:k member:k"},
    {"Purposes_advancefeature", "owner:k member:k"},
    {"Advance_Features_countries", "owner:k member:k"},
    {"Advance_Features_purposes", "owner:k member:k"},
};

// Collects the first column of the answer as text. The parameter is bound when it is not null, so
// an empty but non-null string would still be bound, while the default argument leaves the
// statement without one.
QStringList strings(SqliteDatabase& database, const QString& sql, const QString& parameter = QString()) {
    SqliteStatement statement = database.prepare(sql);
    if (!parameter.isNull()) {
        statement.bindText(1, parameter);
    }
    QStringList values;
    while (statement.step() == SqliteStatement::Step::Row) {
        values.append(statement.columnText(0));
    }
    return values;
}

// The layout of one table as "name:kind" after its row key, in the terms of expectedLayout.
QString layoutOf(SqliteDatabase& database, const QString& table) {
    SqliteStatement statement = database.prepare(
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"));
    statement.bindText(1, table);
    QStringList columns;
    while (statement.step() == SqliteStatement::Step::Row) {
        const QString name = statement.columnText(0);
        const QString type = statement.columnText(1);
        const bool notNull = statement.columnInt64(2) != 0;
        // SQLite reports a default as the text of its expression, and NULL where there is none.
        // Zero is therefore compared as the text "0" below, and a missing default becomes "none".
        const QString byDefault = statement.isNull(3) ? QStringLiteral("none") : statement.columnText(3);
        const bool key = statement.columnInt64(4) != 0;
        // Starts with the raw facts, so a column that fits none of the known kinds cannot match an
        // expected letter and the failure shows what it is. A TEXT NOT NULL column without a
        // default would read "?TEXT,1,none".
        QString kind = QStringLiteral("?%1,%2,%3").arg(type).arg(notNull).arg(byDefault);
        // The key is tested first, since it is an INTEGER as well. It counts as "pk" under the
        // name Z_PK and with that type alone; another key keeps its raw description.
        if (key) {
            kind = type == QLatin1String("INTEGER") && name == QLatin1String("Z_PK") ? QStringLiteral("pk")
                                                                                     : kind;
        } else if (type == QLatin1String("INTEGER") && notNull && byDefault == QLatin1String("0")) {
            kind = QStringLiteral("i");
        } else if (type == QLatin1String("REAL") && notNull && byDefault == QLatin1String("0")) {
            kind = QStringLiteral("r");
        } else if (type == QLatin1String("TEXT") && !notNull && byDefault == QLatin1String("none")) {
            kind = QStringLiteral("t");
        } else if (type == QLatin1String("INTEGER") && !notNull && byDefault == QLatin1String("none")) {
            kind = QStringLiteral("k");
        }
        columns.append(name + QLatin1Char(':') + kind);
    }
    return columns.join(QLatin1Char(' '));
}

// A file that cannot be opened gives the same empty array as an empty file, so callers can read a
// journal without checking first whether it exists.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, so a test can place a file before the store has created its
// folder. The helper returns void because ASSERT_TRUE needs that; a failure ends the helper, not
// the calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(StoreFileTest, TheStoreIsCreatedWithItsFoldersAtTheDataHome) {
    TemporaryDataHome home;
    const QString deeper = home.path() + QStringLiteral("/not/yet");
    // The variable is set before the stack is made, and the folders it names do not exist yet, so
    // the stack has to create the whole path.
    qputenv("XDG_DATA_HOME", deeper.toUtf8());
    ObjectStoreStack stack;
    EXPECT_EQ(stack.applicationDocumentsDirectory(), deeper + QStringLiteral("/Tarvo"));
    ASSERT_NE(stack.managedObjectContext(), nullptr);
    EXPECT_TRUE(stack.persistentStoreCoordinator()->hasPersistentStore());
    EXPECT_TRUE(QFileInfo(deeper + QStringLiteral("/Tarvo/TarvoMac.sqlite")).isFile());
    // Every member is made once.
    EXPECT_EQ(stack.managedObjectContext(), stack.managedObjectContext());
}

// Uses lstat, so a symbolic link would be judged by itself and not by its target. The mask drops
// the file type and keeps the permission bits; -1 stands for a failed call and equals no real
// mode.
int modeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// The store holds what the account can reach: its file, journal files and folder are the user's alone.
TEST(StoreFileTest, TheStoreItsJournalFilesAndFolderArePrivateWhateverTheUmask) {
    // Under this umask new files would normally come out as 0644 and folders as 0755. The private
    // modes expected below must therefore be set by the store itself.
    const mode_t previousMask = ::umask(022);
    TemporaryDataHome home;
    {
        ObjectStoreStack stack;
        ASSERT_NE(stack.managedObjectContext(), nullptr);
        ASSERT_TRUE(stack.persistentStoreCoordinator()->hasPersistentStore());
        auto country = stack.managedObjectContext()->insertNewObject<Countries>();
        country->set_country_id(7);
        // The save gives the write-ahead log something to hold, so the journal files exist when
        // their modes are read.
        ASSERT_TRUE(stack.managedObjectContext()->save());
        const QString folder = stack.applicationDocumentsDirectory();
        EXPECT_EQ(modeOf(folder), 0700);
        // The files are checked while the stack is still open, because SQLite normally removes
        // -wal and -shm when the last connection closes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const QString path = folder + QStringLiteral("/TarvoMac.sqlite") + QLatin1String(suffix);
            ASSERT_TRUE(QFile::exists(path)) << suffix;
            EXPECT_EQ(modeOf(path), 0600) << suffix;
        }
    }
    ::umask(previousMask);
}

TEST(StoreFileTest, AnOpenStoreIsTightenedAtStartWithItsRowsKept) {
    TemporaryStore store;
    {
        // The folder and file are prepared before store.context() is called for the first time;
        // the block closes this connection before the store opens the file.
        QDir().mkpath(store.home().storeFolder());
        auto older = SqliteDatabase::open(store.home().storePath());
        ASSERT_TRUE(
            older->execute(QStringLiteral("CREATE TABLE Kept (value TEXT); INSERT INTO Kept VALUES ('x');")));
    }
    // Sets the loose modes explicitly, so the starting point does not depend on the umask the
    // tests run under.
    ASSERT_EQ(::chmod(QFile::encodeName(store.home().storePath()).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(store.home().storeFolder()).constData(), 0755), 0);

    // Asking for the context opens the existing file, and the modes are tightened as part of that.
    ASSERT_TRUE(store.context().hasPersistentStore());
    EXPECT_EQ(modeOf(store.home().storePath()), 0600);
    EXPECT_EQ(modeOf(store.home().storeFolder()), 0700);
    auto database = SqliteDatabase::open(store.home().storePath());
    // The table Kept is not part of the model. Its row surviving shows that the file was adjusted
    // in place and not replaced.
    EXPECT_EQ(strings(*database, QStringLiteral("SELECT value FROM Kept")), QStringList{QStringLiteral("x")});
}

TEST(StoreFileTest, TablesColumnsAndIndexesFollowTheFixedLayout) {
    TemporaryStore store;
    ASSERT_TRUE(store.context().hasPersistentStore());
    auto database = SqliteDatabase::open(store.home().storePath());

    // Names beginning with sqlite_ belong to SQLite's own tables and are left out. Comparing the
    // full list also catches a table that nobody expected.
    QStringList tables =
        strings(*database, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                          "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    QStringList expectedTables;
    for (const auto& [table, columns] : expectedLayout) {
        expectedTables.append(table);
    }
    expectedTables.sort();
    EXPECT_EQ(tables, expectedTables);

    for (const auto& [table, columns] : expectedLayout) {
        // Link tables are recognised by their first column, owner. They have no Z_PK, so the key
        // is added to the expected text of the entity tables alone.
        const bool isLink = columns.startsWith(QLatin1String("owner"));
        const QString expected = isLink ? columns : QStringLiteral("Z_PK:pk ") + columns;
        EXPECT_EQ(layoutOf(*database, table), expected) << table.toStdString();

        // Every id column has an index of its own (not unique).
        for (const QString& column : columns.split(QLatin1Char(' '))) {
            const QString name = column.section(QLatin1Char(':'), 0, 0);
            // Takes integer columns whose names end in _id or ID: country_id:i and contentID:i
            // qualify, is_virtual:i does not. Relationship keys such as country:k are of another
            // kind and are not checked here.
            const bool isId = column.endsWith(QLatin1String(":i")) &&
                              (name.endsWith(QLatin1String("_id")) || name.endsWith(QLatin1String("ID")));
            if (!isId) {
                continue;
            }
            // Joins the table's index list with the columns of each index, leaving unique indexes
            // out. The table name is bound as ?1.
            const QStringList indexed = strings(
                *database,
                QStringLiteral(
                    "SELECT ii.name FROM pragma_index_list(?1) AS il, pragma_index_info(il.name) AS ii "
                    "WHERE il.\"unique\" = 0"),
                table);
            EXPECT_TRUE(indexed.contains(name)) << table.toStdString() << "." << name.toStdString();
        }
    }
    EXPECT_EQ(database->queryInt64(QStringLiteral("PRAGMA user_version")), ObjectModel::catalogueVersion);
    // Write-ahead mode is recorded in the database file, so this separate connection reports it
    // too.
    EXPECT_EQ(strings(*database, QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("wal")});
    // The model has 23 entities; the other nine tables of the expected layout are link tables,
    // which are not entities of their own.
    EXPECT_EQ(store.context().model().entities().size(), 23u);
}

TEST(StoreFileTest, AnOlderStoreOpensWithItsRows) {
    TemporaryStore store;
    {
        // A store of an earlier schema: Countries lacks two columns, Proxy_Channel and the link table
        // of Countries.cities do not exist yet, and no version is recorded.
        QDir().mkpath(store.home().storeFolder());
        auto older = SqliteDatabase::open(store.home().storePath());
        // The row keys run against the ids: Zambia has key 4 and id 2, albania key 9 and id 1. The
        // order of the fetched rows thus shows whether they follow the key or the id.
        ASSERT_TRUE(older->execute(QStringLiteral(
            "CREATE TABLE Countries (Z_PK INTEGER PRIMARY KEY, country_id INTEGER NOT NULL DEFAULT 0, "
            "country_name TEXT, "
            "country_iso_code TEXT, slug TEXT, country_longitude REAL NOT NULL DEFAULT 0, status INTEGER NOT "
            "NULL "
            "DEFAULT 0, is_deleted INTEGER NOT NULL DEFAULT 0, is_updated INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE Cities (Z_PK INTEGER PRIMARY KEY, city_id INTEGER NOT NULL DEFAULT 0, city_name "
            "TEXT, "
            "country_id INTEGER NOT NULL DEFAULT 0, status INTEGER NOT NULL DEFAULT 0, is_deleted INTEGER "
            "NOT NULL "
            "DEFAULT 0, is_updated INTEGER NOT NULL DEFAULT 0, country INTEGER, protocols INTEGER);"
            "INSERT INTO Countries (Z_PK, country_id, country_name, country_iso_code) VALUES (4, 2, "
            "'Zambia', 'ZM');"
            "INSERT INTO Countries (Z_PK, country_id, country_name, country_iso_code) VALUES (9, 1, "
            "'albania', 'AL');"
            "INSERT INTO Cities (Z_PK, city_id, city_name, country_id, country) VALUES (1, 12, 'lusaka', 2, "
            "4);")));
    }

    DataBaseManagar writer = store.writer();
    ASSERT_TRUE(store.context().hasPersistentStore());
    // Zambia comes first because its key 4 is lower than 9, so the old rows keep the order they
    // had in the file.
    const auto countries = writer.fetchObjects<Countries>();
    ASSERT_EQ(countries.size(), 2);
    EXPECT_EQ(countries[0]->country_name(), QStringLiteral("Zambia"));
    EXPECT_EQ(countries[0]->country_iso_code(), QStringLiteral("ZM"));
    EXPECT_EQ(countries[1]->country_id(), 1);
    EXPECT_FALSE(countries[1]->is_virtual()); // an added column starts at its default
    const auto cities = writer.fetchObjects<Cities>();
    ASSERT_EQ(cities.size(), 1);
    // The stored country value 4 is a row key, and it resolves to the same live object the first
    // fetch answered.
    EXPECT_EQ(cities[0]->country(), countries[0]);

    // The added table and columns take rows like any other; new rows come after the old ones.
    auto channel = store.context().insertNewObject<Proxy_Channel>();
    // The table for this entity was missing from the file, so saving the row proves that opening
    // the store created it.
    channel->set_channel_id(5);
    auto added = store.context().insertNewObject<Countries>();
    added->set_country_id(3);
    added->set_is_virtual(true);
    ASSERT_TRUE(store.context().save());
    // New keys continue above the highest key already in the file; a reused lower key would place
    // the row among the old ones.
    EXPECT_GT(added->rowKey(), 9);

    auto database = SqliteDatabase::open(store.home().storePath());
    // SQLite reports 0 for a file that recorded no version, so this number was written when the
    // store was opened.
    EXPECT_EQ(database->queryInt64(QStringLiteral("PRAGMA user_version")), ObjectModel::catalogueVersion);
    // Added columns come after the columns the file had.
    EXPECT_EQ(
        layoutOf(*database, QStringLiteral("Countries")),
        QStringLiteral(
            "Z_PK:pk country_id:i country_name:t country_iso_code:t slug:t country_longitude:r "
            "status:i is_deleted:i is_updated:i is_virtual:i country_latitude:r Z_SORTKEY_country_name:t "
            "Z_SEARCHKEY_country_name:t"));
}

// A store written by a build that kept no sort keys: its names get their keys once, when the store is
// first opened, made from the names as the gate makes them (a name of 32,000 marks written by that
// build among them); the rows stay as they were, and a name is read back through the gate.
TEST(StoreFileTest, AStoreOfABuildWithoutSortKeysGetsThemFromTheGatedNames) {
    // Two combining marks, one drawn above the letter and one below it.
    const QString acute(QChar(0x0301));
    const QString graveBelow(QChar(0x0316));
    // Four characters and 32,000 marks make 32,004, the length the file is expected to still hold
    // after the store has been opened.
    const QString heavy = "Zed " + acute.repeated(16000) + graveBelow.repeated(16000);
    TemporaryStore store;
    {
        QDir().mkpath(store.home().storeFolder());
        auto older = SqliteDatabase::open(store.home().storePath());
        ASSERT_TRUE(older->execute(QStringLiteral(
            "CREATE TABLE Countries (Z_PK INTEGER PRIMARY KEY, country_id INTEGER NOT NULL DEFAULT 0, "
            "country_name TEXT, country_iso_code TEXT, slug TEXT, is_virtual INTEGER NOT NULL DEFAULT 0, "
            "country_latitude REAL NOT NULL DEFAULT 0, country_longitude REAL NOT NULL DEFAULT 0, "
            "status INTEGER NOT NULL DEFAULT 0, is_deleted INTEGER NOT NULL DEFAULT 0, "
            "is_updated INTEGER NOT NULL DEFAULT 0);"
            "INSERT INTO Countries (Z_PK, country_id, country_name) VALUES (1, 1, 'Zeta');"
            "INSERT INTO Countries (Z_PK, country_id, country_name) VALUES (3, 3, 'Zed a');"
            "INSERT INTO Countries (Z_PK, country_id, country_name) VALUES (4, 4, NULL);"
            "PRAGMA user_version = 1;")));
        // The long name is bound as a parameter instead of being spelled out in the SQL text.
        SqliteStatement insert = older->prepare(
            QStringLiteral("INSERT INTO Countries (Z_PK, country_id, country_name) VALUES (2, 2, ?)"));
        ASSERT_TRUE(insert.bindText(1, heavy) && insert.execute());
    }
    store.reopen();
    DataBaseManagar writer = store.writer();
    auto database = SqliteDatabase::open(store.home().storePath());
    // The key of row 2 keeps 30 marks out of 32,000, the same cut the name gets when it is read
    // back below. Row 4 has no name and so has no key, which coalesce shows as "none".
    EXPECT_EQ(
        strings(*database, QStringLiteral("SELECT Z_PK || ':' || coalesce(Z_SORTKEY_country_name, 'none') "
                                          "FROM Countries ORDER BY Z_PK")),
        (QStringList{"1:Zeta", "2:Zed " + acute.repeated(30), "3:Zed a", "4:none"}));
    // Search keys are made from the same shortened names and are in lower case as well.
    EXPECT_EQ(
        strings(*database, QStringLiteral("SELECT Z_PK || ':' || coalesce(Z_SEARCHKEY_country_name, 'none') "
                                          "FROM Countries ORDER BY Z_PK")),
        (QStringList{"1:zeta", "2:zed " + acute.repeated(30), "3:zed a", "4:none"}));
    // The rows are kept as they were written.
    EXPECT_EQ(strings(*database, QStringLiteral("SELECT length(country_name) FROM Countries WHERE Z_PK = 2")),
              QStringList{QStringLiteral("32004")});
    EXPECT_EQ(database->queryInt64(QStringLiteral("PRAGMA user_version")), ObjectModel::catalogueVersion);

    // The query layer answers by sort key: "Zed a" comes before "Zed " followed by marks, because
    // the letter a has a lower code than a combining mark, and both come before "Zeta". The
    // country without a name is last.
    QStringList order;
    for (const auto& country : DataBaseFetchRequestManegar(writer).countriesWithIds({1, 2, 3, 4})) {
        order.append(QString::number(country->country_id()));
    }
    EXPECT_EQ(order, (QStringList{"3", "2", "1", "4"}));
    const auto read = writer.fetchObjects<Countries>(Predicate::equal(QStringLiteral("country_id"), 2));
    ASSERT_EQ(read.size(), 1);
    // The column still holds the long text, but the object answers the shortened name, so the
    // limit applies on reading as well.
    EXPECT_EQ(read.first()->country_name(), "Zed " + acute.repeated(30));

    // A row that such a build writes later, into the column this one made, has no key: it gets its
    // key as it is read.
    ASSERT_TRUE(database->execute(QStringLiteral(
        "UPDATE Countries SET country_name = 'Zed b', Z_SORTKEY_country_name = NULL WHERE Z_PK = 1")));
    // The file already records the current version, so this opening has no reason to make the keys
    // again; the missing one has to be handled at the read.
    store.reopen();
    DataBaseManagar again = store.writer();
    order.clear();
    for (const auto& country : DataBaseFetchRequestManegar(again).countriesWithIds({1, 2, 3, 4})) {
        order.append(QString::number(country->country_id()));
    }
    // Row 1 is now "Zed b" and sorts between "Zed a" and the name with marks. Had its missing key
    // been used as it stands, it would have been ordered like the nameless row 4.
    EXPECT_EQ(order, (QStringList{"3", "1", "2", "4"}));
}

// A store of the build before search keys (version 2): names with their sort keys, no search key
// column. It is opened with its rows and gets the column and a search key for every name, once; the
// version it then records says its keys are this rule's, and opening it again writes nothing.
TEST(StoreFileTest, AStoreOfABuildWithoutSearchKeysGetsThemOnceAndKeepsItsRows) {
    TemporaryStore store;
    {
        QDir().mkpath(store.home().storeFolder());
        auto older = SqliteDatabase::open(store.home().storePath());
        // Proxy_Channel has just two columns besides its key, so this opening has to add missing
        // columns and fill search keys in the same run.
        ASSERT_TRUE(older->execute(QStringLiteral(
            "CREATE TABLE Countries (Z_PK INTEGER PRIMARY KEY, country_id INTEGER NOT NULL DEFAULT 0, "
            "country_name TEXT, country_iso_code TEXT, slug TEXT, is_virtual INTEGER NOT NULL DEFAULT 0, "
            "country_latitude REAL NOT NULL DEFAULT 0, country_longitude REAL NOT NULL DEFAULT 0, "
            "status INTEGER NOT NULL DEFAULT 0, is_deleted INTEGER NOT NULL DEFAULT 0, "
            "is_updated INTEGER NOT NULL DEFAULT 0, Z_SORTKEY_country_name TEXT);"
            "CREATE TABLE Proxy_Channel (Z_PK INTEGER PRIMARY KEY, channel_id INTEGER NOT NULL DEFAULT 0, "
            "channel_name TEXT);"
            "PRAGMA user_version = 2;")));
        SqliteStatement insert =
            older->prepare(QStringLiteral("INSERT INTO Countries (Z_PK, country_id, country_name, "
                                          "Z_SORTKEY_country_name) VALUES (?, ?, ?, ?)"));
        const QStringList names{QStringLiteral("\u0130stanbul"),
                                QStringLiteral("\uff2f\uff53\uff41\uff4b\uff41"),
                                QStringLiteral("Sa\u00adn Jose"), QString()};
        for (int id = 1; id <= names.size(); ++id) {
            ASSERT_TRUE(insert.bindInt64(1, id) && insert.bindInt64(2, id));
            // Ids start at 1 and the list at 0, hence id - 1. A null name gets a null sort key;
            // the others use the name itself as their sort key.
            ASSERT_TRUE(names.at(id - 1).isNull()
                            ? insert.bindNull(3) && insert.bindNull(4)
                            : insert.bindText(3, names.at(id - 1)) && insert.bindText(4, names.at(id - 1)));
            ASSERT_TRUE(insert.execute());
            // SQLite refuses to bind values to a statement that has been stepped and not reset, so
            // this is needed before the next round.
            insert.reset();
        }
        ASSERT_TRUE(older->execute(QStringLiteral(
            "INSERT INTO Proxy_Channel (Z_PK, channel_id, channel_name) VALUES (1, 7, 'Hulu')")));
    }
    qint64 writtenAtOpen = -1;
    {
        // The capture lives in this block, so it records the messages of this opening and is gone
        // before the second one is watched.
        DebugCapture lines;
        store.reopen();
        // Read directly after the reopening, so the count covers the opening itself and none of
        // the later queries.
        writtenAtOpen = store.rowsWritten();
        EXPECT_TRUE(lines.contains(QStringLiteral("keys of a store of version 2 were made again")))
            << lines.lines().join('\n').toStdString();
    }
    auto database = SqliteDatabase::open(store.home().storePath());
    // The dotted capital becomes a plain i, full-width letters become ordinary ones, and the soft
    // hyphen disappears, so such names are found by what a user would type.
    EXPECT_EQ(strings(*database, QStringLiteral("SELECT Z_PK || ':' || coalesce(Z_SEARCHKEY_country_name, "
                                                "'none') FROM Countries ORDER BY Z_PK")),
              (QStringList{"1:istanbul", "2:osaka", "3:san jose", "4:none"}));
    EXPECT_EQ(strings(*database, QStringLiteral("SELECT Z_SEARCHKEY_channel_name FROM Proxy_Channel")),
              QStringList{QStringLiteral("hulu")});
    // The names and their sort keys are kept as they were written.
    EXPECT_EQ(strings(*database, QStringLiteral("SELECT country_name || '|' || Z_SORTKEY_country_name "
                                                "FROM Countries WHERE Z_PK = 2")),
              QStringList{QStringLiteral("\uff2f\uff53\uff41\uff4b\uff41|\uff2f\uff53\uff41\uff4b\uff41")});
    EXPECT_EQ(database->queryInt64(QStringLiteral("PRAGMA user_version")), ObjectModel::catalogueVersion);
    // One row a key: the three countries with a name and the channel.
    EXPECT_EQ(writtenAtOpen, 4);

    // The second opening finds the current version in the file, so it must write no row and report
    // no remaking of keys.
    DebugCapture lines;
    store.reopen();
    EXPECT_EQ(store.rowsWritten(), 0);
    EXPECT_FALSE(lines.contains(QStringLiteral("were made again"))) << lines.lines().join('\n').toStdString();
    const auto found =
        store.writer().fetchObjects<Countries>(Predicate::equal(QStringLiteral("country_id"), 1));
    ASSERT_EQ(found.size(), 1);
    // The object answers the key from the stored row, so it was loaded together with the name.
    EXPECT_EQ(found.first()->country_name_search_key(), QStringLiteral("istanbul"));
}

// The store's recorded version names the rule its keys were made by. A store an older rule keyed
// (here a build of version 2, which renamed rows behind this one's back and kept their old keys, or
// none) has every key that disagrees with its name made again from the name as the gate makes it
// when it is next opened, once: the version it then records says its keys are this rule's, and
// opening it again reads no key, writes nothing and leaves the keys as they are.
TEST(StoreFileTest, KeysAnOlderRuleMadeAreMadeAgainOnceWhenTheStoreIsOpened) {
    TemporaryStore store;
    const QStringList names{"Alpha", "Bravo", "Charlie", "Delta"};
    for (int id = 1; id <= names.size(); ++id) {
        auto row = store.context().insertNewObject<Countries>();
        row->set_country_id(qint16(id));
        row->set_country_name(GatedText::name(names.at(id - 1)));
    }
    ASSERT_TRUE(store.context().save());
    // Puts both keys of a row into one string, such as "Alpha|alpha", so a single list covers the
    // whole table in id order.
    const QString keys =
        QStringLiteral("SELECT coalesce(Z_SORTKEY_country_name, 'none') || '|' || "
                       "coalesce(Z_SEARCHKEY_country_name, 'none') FROM Countries ORDER BY country_id");
    {
        auto older = SqliteDatabase::open(store.home().storePath());
        // Row 2 keeps the keys of its old name, row 3 loses its name but not its keys, and row 4
        // gets an A followed by a separate combining ring, char(778). Setting the version back to
        // 2 is what makes the next opening look at the keys at all.
        ASSERT_TRUE(older->execute(QStringLiteral(
            "UPDATE Countries SET country_name = 'Echo' WHERE country_id = 2;"
            "UPDATE Countries SET country_name = NULL WHERE country_id = 3;"
            "UPDATE Countries SET country_name = 'A' || char(778) || 'land' WHERE country_id = 4;"
            "PRAGMA user_version = 2;")));
    }
    store.reopen();
    // Row 1 is not written, because its keys already agree with its name; the other three are.
    EXPECT_EQ(store.rowsWritten(), 3);
    DataBaseManagar writer = store.writer();
    QStringList order;
    for (const auto& country : DataBaseFetchRequestManegar(writer).countriesWithIds({1, 2, 3, 4})) {
        order.append(QString::number(country->country_id()));
    }
    // Alpha and Echo come first, then the name starting with the composed ring letter, whose code
    // lies above the plain letters. The nameless row is last.
    EXPECT_EQ(order, (QStringList{"1", "2", "4", "3"}));
    auto database = SqliteDatabase::open(store.home().storePath());
    // The letter and its separate ring are joined into one character in both keys, and the row
    // without a name loses its old keys.
    const QStringList remade{"Alpha|alpha", "Echo|echo", "none|none",
                             QStringLiteral("\u00c5land|\u00e5land")};
    EXPECT_EQ(strings(*database, keys), remade);
    EXPECT_EQ(database->queryInt64(QStringLiteral("PRAGMA user_version")), ObjectModel::catalogueVersion);

    // Keyed by this rule, the store is not read for its keys again: a key edited in the file stays.
    ASSERT_TRUE(database->execute(QStringLiteral("UPDATE Countries SET Z_SEARCHKEY_country_name = 'edited' "
                                                 "WHERE country_id = 1")));
    // The recorded version is current now, so the altered key must survive this opening. Its
    // staying in place shows that the keys were not compared with the names again.
    store.reopen();
    EXPECT_EQ(store.rowsWritten(), 0);
    EXPECT_EQ(strings(*database, keys), (QStringList{"Alpha|edited", "Echo|echo", "none|none",
                                                     QStringLiteral("\u00c5land|\u00e5land")}));
}

TEST(StoreFileTest, AnUnreadableFileIsSetAsideAndANewStoreTakesItsPlace) {
    QByteArray damaged;
    {
        // A real database with a damaged page in the middle of a table.
        QTemporaryDir scratch;
        const QString path = scratch.path() + QStringLiteral("/damaged.sqlite");
        auto database = SqliteDatabase::open(path);
        // Two thousand rows make the table span several pages, so there is a page in the middle to
        // damage.
        ASSERT_TRUE(database->execute(
            QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT); WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                           "SELECT x + 1 FROM c "
                           "WHERE x < 2000) INSERT INTO t SELECT x, 'row number ' || x FROM c;")));
        // Closes the connection first, so the bytes read next are those of a finished database
        // file.
        database.reset();
        damaged = readAll(path);
        // Makes sure that the page about to be overwritten exists; pages have SQLite's default
        // size of 4096 bytes.
        ASSERT_GT(damaged.size(), 4 * 4096);
        // Overwrites 200 bytes from offset 12388, which lies in the fourth page. The first page
        // stays intact, so the file still looks like a database at its start and the damage has to
        // be found further in. The size does not change.
        damaged.replace(3 * 4096 + 100, 200, QByteArray(200, '\xff'));
    }
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not a database",
         QByteArray("This is not an SQLite file, but it has a few lines of text in it.\n").repeated(80)},
        {"damaged database", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryStore store;
        writeFile(store.home().storePath(), c.bytes);
        // A journal belongs to the database beside it, so it has to move along with the damaged
        // file and not stay next to the new one.
        writeFile(store.home().storePath() + QStringLiteral("-wal"), QByteArray("stale journal"));
        DebugCapture debug;

        // Opening succeeds in spite of the bad file, because a new store has taken its place by
        // then.
        ASSERT_TRUE(store.context().hasPersistentStore());
        EXPECT_TRUE(debug.contains(QStringLiteral("set aside")));
        // The file and its journal are set aside under a time-stamped name, byte for byte.
        const QStringList aside =
            QDir(store.home().storeFolder())
                .entryList(QDir::Files)
                .filter(QRegularExpression(QStringLiteral("^TarvoMac\\.sqlite\\.corrupt-\\d{8}T\\d{6}Z$")));
        // The pattern ends after the time stamp, so the journal set aside with its -wal suffix
        // does not match and the database file is counted once.
        ASSERT_EQ(aside.size(), 1)
            << QDir(store.home().storeFolder()).entryList(QDir::Files).join(' ').toStdString();
        const QString asidePath = store.home().storeFolder() + QLatin1Char('/') + aside[0];
        EXPECT_EQ(readAll(asidePath), c.bytes);
        EXPECT_EQ(readAll(asidePath + QStringLiteral("-wal")), QByteArray("stale journal"));

        auto row = store.context().insertNewObject<Countries>();
        row->set_country_id(1);
        ASSERT_TRUE(store.context().save());
        // Reopening shows that the replacement is a real file on disk which keeps its row, and
        // that it is not set aside in turn.
        store.reopen();
        EXPECT_EQ(store.writer().fetchObjects<Countries>().size(), 1);
    }
}

TEST(StoreFileTest, WithoutAStoreFileTheCatalogueLivesInMemoryAndSavesFail) {
    TemporaryDataHome home;
    // The data home is a plain file, so no store folder can be made below it.
    const QString blocker = home.path() + QStringLiteral("/blocker");
    // A folder cannot be created below a plain file, so this makes the store's path impossible
    // whatever rights the test runs with.
    writeFile(blocker, QByteArray("x"));
    qputenv("XDG_DATA_HOME", blocker.toUtf8());
    DebugCapture debug;

    AppDelegate delegate;
    // The delegate on the stack is the one shared() answers. The shared query layer used below
    // depends on that to reach this context.
    EXPECT_EQ(AppDelegate::shared(), &delegate);
    ObjectContext* context = delegate.managedObjectContext();
    ASSERT_NE(context, nullptr);
    // A context exists even so: rows can be inserted and fetched, but there is no file behind
    // them.
    EXPECT_FALSE(delegate.persistentStoreCoordinator()->hasPersistentStore());

    auto row = context->insertNewObject<Countries>();
    row->set_country_id(4);
    row->set_country_name(GatedText::name(QStringLiteral("Chad")));
    // The application's query layer reaches the delegate's context, and sees what was inserted.
    const auto answered = DataBaseFetchRequestManegar::shared().countriesWithIds({4});
    ASSERT_EQ(answered.size(), 1);
    // The query answers the inserted object itself, although it has not been saved and cannot be.
    EXPECT_EQ(answered[0], row);

    StoreError error;
    // The failure is reported through the return value and the details through the error object,
    // which is filled in by the call.
    EXPECT_FALSE(context->save(&error));
    EXPECT_EQ(error.domain, QStringLiteral("YOUR_ERROR_DOMAIN"));
    EXPECT_EQ(error.code, 9999);
    EXPECT_EQ(error.localizedDescription,
              QStringLiteral("Failed to initialize the application's saved data"));
    EXPECT_EQ(error.localizedFailureReason,
              QStringLiteral("There was an error creating or loading the application's saved data."));
    EXPECT_TRUE(context->hasChanges()); // nothing reached a disk; the changes stay

    // Here the caller gets no error back; the failure shows up in the debug output, with the
    // domain, code and both texts of the error.
    delegate.saveObjectStore();
    EXPECT_TRUE(
        debug.contains(QStringLiteral("Unresolved error Error Domain=YOUR_ERROR_DOMAIN Code=9999 \"Failed to "
                                      "initialize the application's saved data\", {")));
    EXPECT_TRUE(debug.contains(
        QStringLiteral("There was an error creating or loading the application's saved data.")));
    // The failed saves have not cost the catalogue anything: the row can still be fetched from
    // memory.
    EXPECT_EQ(DataBaseFetchRequestManegar::shared().countriesWithIds({4}).size(), 1);
}

TEST(StoreFileTest, TheDelegateSavesPendingChangesAndNothingElse) {
    TemporaryDataHome home;
    AppDelegate delegate;
    ObjectContext* context = delegate.managedObjectContext();
    ASSERT_NE(context, nullptr);
    const QString path = home.storePath();
    // Opened after the context has been asked for, so the file and its Countries table already
    // exist for this second connection.
    auto reader = SqliteDatabase::open(path);
    auto stored = [&] {
        // A query without an answer gives -1, so it cannot be mistaken for an empty table in the
        // comparison with 0.
        return reader->queryInt64(QStringLiteral("SELECT count(*) FROM Countries")).value_or(-1);
    };

    context->insertNewObject<Countries>()->set_country_id(1);
    EXPECT_EQ(stored(), 0);
    // Starts before the first save and stays through the second, so the final check covers both:
    // neither a real save nor an idle one may print anything.
    DebugCapture debug;
    delegate.saveObjectStore();
    EXPECT_EQ(stored(), 1);
    EXPECT_FALSE(context->hasChanges());

    // Nothing pending: the save touches no file.
    const QByteArray before = readAll(path) + readAll(path + QStringLiteral("-wal"));
    delegate.saveObjectStore();
    EXPECT_EQ(readAll(path) + readAll(path + QStringLiteral("-wal")), before);
    EXPECT_TRUE(debug.lines().isEmpty());
}

} // namespace
