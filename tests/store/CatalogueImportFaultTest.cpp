// An import is all or nothing: a failure of the store or a crash part-way through leaves the
// previous catalogue (and the defaults keys it wrote) as they were.
#include "ImportTestSupport.h"
#include "store/ImportCatalogue.h"
#include "store/entities/Countries.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace ImportTestSupport;
using namespace StoreTestSupport;

namespace {

const char* const previousCatalogue = R"({
    "country": [{"id": 1, "name": "One", "iso_code": "AA", "status": 1, "is_deleted": 0, "is_updated": 0,
                 "slug": "one"},
                {"id": 2, "name": "Two", "iso_code": "BB", "status": 1, "is_deleted": 0, "is_updated": 0,
                 "slug": "two"}],
    "city": [{"id": 10, "city_name": "Ten", "country_id": 1, "status": 1, "is_deleted": 0, "is_updated": 0}],
    "protocol": [{"id": 1, "name": "P1", "number": 1, "description": "d", "status": 1, "is_deleted": 0,
                  "is_updated": 0, "is_default": 1, "slug": "p1"}],
    "data_center": [{"id": 100, "name": "d", "country_id": 1, "city_id": 10, "host_name": "h",
                     "ping_ip_address": "p", "status": 1, "is_deleted": 0, "is_updated": 0}],
    "mixpanel_event": ["Previous"],
    "property": {"sTimeStamp": "previous"}
})";

// Changes rows before and after its data centres, marks a row deleted, names another default.
const char* const nextCatalogue = R"({
    "country": [{"id": 1, "name": "Uno", "iso_code": "AA", "status": 1, "is_deleted": 1, "is_updated": 1,
                 "slug": "one"},
                {"id": 3, "name": "Three", "iso_code": "CC", "status": 1, "is_deleted": 0, "is_updated": 0,
                 "slug": "three"}],
    "city": [{"id": 11, "city_name": "Eleven", "country_id": 3, "status": 1, "is_deleted": 0, "is_updated": 0}],
    "protocol": [{"id": 2, "name": "P2", "number": 2, "description": "d", "status": 1, "is_deleted": 0,
                  "is_updated": 0, "is_default": 1, "slug": "p2"}],
    "data_center": [{"id": 101, "name": "d", "country_id": 3, "city_id": 11, "host_name": "h",
                     "ping_ip_address": "p", "status": 1, "is_deleted": 0, "is_updated": 0},
                    {"id": 102, "name": "d", "country_id": 3, "city_id": 11, "host_name": "h",
                     "ping_ip_address": "p", "status": 1, "is_deleted": 0, "is_updated": 0}],
    "country_protocol": [{"id": 5, "country_id": 3, "protocol_id": 2, "status": 1, "is_deleted": 0,
                          "is_updated": 0}],
    "mixpanel_event": ["Next"],
    "property": {"sTimeStamp": "next"}
})";

QStringList importedDefaults() {
    QStringList values;
    for (const QString& key : importedDefaultsKeys()) {
        values.append(key + '=' + UserDefaults::standard().object(key).toString() +
                      UserDefaults::standard().object(key).toStringList().join(','));
    }
    return values;
}

// A writer that stops the process dead once the "country_protocol" rows are written, long after the
// import began and before it is committed.
class CrashingWriter : public DataBaseManagar {
public:
    using DataBaseManagar::DataBaseManagar;
    void saveCountryProtocols(const QVariantList& rows) override {
        DataBaseManagar::saveCountryProtocols(rows);
        std::_Exit(3);
    }
};

class CatalogueImportFaultTest : public testing::Test {
protected:
    static void SetUpTestSuite() { isolateDefaults(); }
    void SetUp() override { clearImportedDefaults(); }
};

TEST_F(CatalogueImportFaultTest, AStoreFailurePartWayLeavesThePreviousCatalogueWhole) {
    TemporaryStore store;
    DataBaseManagar writer = store.writer();
    importCatalogue(writer, catalogue(previousCatalogue));
    StoreFile file(store.home().storePath());
    const QStringList before = file.dump();
    const QStringList defaultsBefore = importedDefaults();
    ASSERT_TRUE(before.contains("Countries_cities 1|1")); // owner country 1, member city 10

    // The store refuses the second new data centre, well into the import.
    ASSERT_TRUE(
        file.execute("CREATE TRIGGER refuse BEFORE INSERT ON Data_Centers WHEN NEW.datacenter_id = 102 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    DebugCapture debug;
    importCatalogue(writer, catalogue(nextCatalogue));

    EXPECT_TRUE(debug.contains("given up")) << qPrintable(debug.lines().join('\n'));
    EXPECT_EQ(file.dump(), before);
    EXPECT_EQ(importedDefaults(), defaultsBefore);
    // The context answers the previous catalogue too.
    QStringList names;
    for (const auto& country : writer.fetchObjects<Countries>()) {
        names.append(country->country_name().value_or(OutsideText()).rawString());
    }
    EXPECT_EQ(names, (QStringList{"One", "Two"}));

    // Once the store takes writes again, the same catalogue goes in whole.
    ASSERT_TRUE(file.execute("DROP TRIGGER refuse"));
    importCatalogue(writer, catalogue(nextCatalogue));
    EXPECT_EQ(file.rows("SELECT country_id || ':' || country_name FROM Countries ORDER BY Z_PK"),
              (QStringList{"2:Two", "3:Three"}));
    EXPECT_EQ(file.count("Data_Centers"), 3);
    EXPECT_EQ(UserDefaults::standard().object("sTimeStamp"), QVariant("next"));
    EXPECT_EQ(UserDefaults::standard().object("default_protocol_slug"), QVariant("p2"));
}

TEST_F(CatalogueImportFaultTest, ACrashPartWayLeavesThePreviousCatalogueWhole) {
    // The crash runs in a child process that runs this test again up to the crash; it finds the
    // parent's store through the environment.
    const char* const folderVariable = "TARVO_TEST_CRASHED_IMPORT_HOME";
    QTemporaryDir home;
    if (!qEnvironmentVariableIsSet(folderVariable)) {
        qputenv(folderVariable, home.path().toUtf8());
    }
    qputenv("XDG_DATA_HOME", qgetenv(folderVariable));
    const QString storePath = qEnvironmentVariable(folderVariable) + "/Tarvo/TarvoMac.sqlite";
    {
        // Twice, so that its data centres are linked and the child's repeat changes nothing.
        ObjectStoreStack stack;
        DataBaseManagar writer(stack.sharedContext());
        importCatalogue(writer, catalogue(previousCatalogue));
        importCatalogue(writer, catalogue(previousCatalogue));
    }
    const QStringList before = StoreFile(storePath).dump();
    ASSERT_TRUE(before.contains("Cities_datacenters 1|1"));

    EXPECT_EXIT(
        {
            ObjectStoreStack stack;
            CrashingWriter writer(stack.sharedContext());
            importCatalogue(writer, catalogue(nextCatalogue));
        },
        testing::ExitedWithCode(3), "");

    EXPECT_EQ(StoreFile(storePath).dump(), before);
    // The store opens as usual and takes the next import.
    ObjectStoreStack stack;
    DataBaseManagar writer(stack.sharedContext());
    ASSERT_TRUE(stack.managedObjectContext() && stack.managedObjectContext()->hasPersistentStore());
    importCatalogue(writer, catalogue(nextCatalogue));
    EXPECT_EQ(StoreFile(storePath).count("Country_Protocols"), 1);
    qunsetenv(folderVariable);
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(CatalogueImportFaultTest, AFirstImportLeavesTheSchemaAsItFoundItCommittedOrNot) {
    // A first import fills empty tables before it makes their indexes: whether it is given up part-way
    // or committed, the store keeps every table, index and trigger it had.
    TemporaryStore store;
    DataBaseManagar writer = store.writer();
    StoreFile file(store.home().storePath());
    const QString schema =
        "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master ORDER BY name";
    QVariantMap body = catalogue(previousCatalogue);
    QVariantList centres;
    QStringList ids;
    for (int id = 200; id < 300; ++id) { // rows enough for several statements' worth
        centres.append(QVariantMap{{"id", id},
                                   {"name", "d"},
                                   {"country_id", 1},
                                   {"city_id", 10},
                                   {"host_name", "h"},
                                   {"ping_ip_address", "p"},
                                   {"status", 1},
                                   {"is_deleted", 0},
                                   {"is_updated", 0}});
        ids.append(QString::number(id));
    }
    body.insert("data_center", centres);
    ASSERT_TRUE(
        file.execute("CREATE TRIGGER refuse BEFORE INSERT ON Data_Centers WHEN NEW.datacenter_id = 250 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList withTrigger = file.rows(schema);
    ASSERT_TRUE(
        withTrigger.contains("index Data_Centers_datacenter_id_index CREATE INDEX "
                             "\"Data_Centers_datacenter_id_index\" ON \"Data_Centers\" (\"datacenter_id\")"))
        << qPrintable(withTrigger.join('\n'));

    DebugCapture debug;
    importCatalogue(writer, body);
    EXPECT_TRUE(debug.contains("given up")) << qPrintable(debug.lines().join('\n'));
    EXPECT_EQ(file.rows(schema), withTrigger);
    EXPECT_EQ(file.count("Countries"), 0);
    EXPECT_EQ(file.count("Data_Centers"), 0);

    ASSERT_TRUE(file.execute("DROP TRIGGER refuse"));
    const QStringList withoutTrigger = file.rows(schema);
    importCatalogue(writer, body);
    EXPECT_EQ(file.rows(schema), withoutTrigger);
    EXPECT_EQ(file.rows("SELECT datacenter_id FROM Data_Centers ORDER BY Z_PK"), ids);
    EXPECT_EQ(file.rows("SELECT count(*) FROM Data_Centers WHERE datacenter_city_id = 10"),
              QStringList{"100"});
}

} // namespace
