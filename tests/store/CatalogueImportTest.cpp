// The catalogue import, checked in the store file: every key's fields, the upsert and duplicate
// rules, malformed input, the link sets, the purge, the default protocol and the defaults keys.
#include "FuzzCorpus.h"
#include "GatedText.h"
#include "ImportTestSupport.h"
#include "api/JsonReader.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/ImportCatalogue.h"
#include "store/ObjectModel.h"
#include "store/entities/Countries.h"
#include "store/entities/Data_Centers.h"

#include <QDebug>
#include <cmath>
#include <gtest/gtest.h>

using namespace ImportTestSupport;
using namespace StoreTestSupport;

namespace {

// "owner id:member id" pairs of a link table, sorted.
QStringList links(StoreFile& file, const char* linkTable, const char* owner, const char* ownerId,
                  const char* member, const char* memberId) {
    // A link table holds the Z_PK of both rows, so two joins turn them into catalogue ids, such as
    // "10:100" for city 10 and data centre 100. The joins are inner, so a link whose owner or
    // member row is gone does not show up. Table and column names go into the SQL as plain text
    // and have to be constants of the tests.
    return file.rows(QStringLiteral("SELECT o.%3 || ':' || m.%5 FROM %1 l JOIN %2 o ON o.Z_PK = l.owner "
                                    "JOIN %4 m ON m.Z_PK = l.member ORDER BY o.%3, m.%5")
                         .arg(QLatin1String(linkTable), QLatin1String(owner), QLatin1String(ownerId),
                              QLatin1String(member), QLatin1String(memberId)));
}

// A catalogue of countries with these names, ids from 1 in their order.
QVariantMap countriesNamed(const QStringList& names) {
    // The list index is id - 1, so the second name gets id 2. Everything but id and name is the
    // same in each row, and two such catalogues with equal names are equal, which the tests that
    // count writes rely on.
    QVariantList rows;
    for (int id = 1; id <= names.size(); ++id) {
        rows.append(QVariantMap{{"id", id},
                                {"name", names.at(id - 1)},
                                {"iso_code", "ZZ"},
                                {"slug", "zz"},
                                {"status", 1},
                                {"is_deleted", 0},
                                {"is_updated", 0}});
    }
    return QVariantMap{{"country", rows}};
}

// Gives the raw QVariant, so that a test can check the stored type as well as the value.
QVariant defaultsValue(const char* key) {
    return UserDefaults::standard().object(QLatin1String(key));
}

// A test hands one or more catalogues to importCatalogue through m_writer, then reads the outcome
// with SQL from the store file and from the defaults. The store is new for each test, but the
// defaults belong to the process, so SetUp clears the keys an import can write. Several tests
// import more than once, and there the order of the imports is part of the check, because link
// passes work on rows stored earlier.
class CatalogueImportTest : public testing::Test {
protected:
    static void SetUpTestSuite() { isolateDefaults(); }
    void SetUp() override { clearImportedDefaults(); }

    // Two ways in: JSON text for readable rows, and a dictionary for rows built in code or holding
    // values JSON text cannot express.
    void import(const char* json) { importCatalogue(m_writer, catalogue(json)); }
    void import(const QVariantMap& catalogue) { importCatalogue(m_writer, catalogue); }
    // Opens the store by its path instead of asking m_writer's context, so the checks see what
    // reached the file.
    StoreFile file() { return StoreFile(m_store.home().storePath()); }

    // The writer is taken from the store, so the store has to be declared first. A test that calls
    // reopen() takes a new writer afterwards.
    TemporaryStore m_store;
    DataBaseManagar m_writer = m_store.writer();
};

// Ids differ from key to key, so a value written to the wrong table or column shows. The names are
// easy to mix up: "channel" goes to Channels, while "channels" goes to Proxy_Channel. "not_a_key"
// stands among the known keys to show that an unknown one does not disturb them.
TEST_F(CatalogueImportTest, EveryKeyIsStoredFieldByField) {
    import(R"({
        "purpose": [{"id": 1, "title": "Streaming", "cta": "Watch", "icon_url": "https://i.example/1.png",
                     "screen_template": 2, "description": "Shows", "recommend_protocol": 4,
                     "status": 1, "is_deleted": 0, "is_updated": 3}],
        "country": [{"id": 7, "name": "Chad", "iso_code": "TD", "status": 1, "is_deleted": 0, "is_updated": 2,
                     "slug": "chad", "is_virtual": true},
                    {"id": 8, "name": "Peru", "iso_code": "PE", "status": 0, "is_deleted": 0, "is_updated": 0,
                     "slug": "peru", "is_virtual": 0}],
        "city": [{"id": 70, "city_name": "N'Djamena", "country_id": 7, "status": 1, "is_deleted": 0,
                  "is_updated": 0}],
        "protocol": [{"id": 2, "name": "IKEv2", "number": 5, "description": "Fast", "status": 1,
                      "is_deleted": 0, "is_updated": 0, "is_default": 1, "slug": "ikev2"}],
        "channel": [{"id": 3, "title": "Movies", "recommend_protocol": "wireguard", "purpose_id": 1,
                     "status": 1, "is_deleted": 0, "is_updated": 0}],
        "country_purpose": [{"id": 4, "country_id": 7, "purpose_id": 1, "status": 1, "is_deleted": 0,
                             "is_updated": 0}],
        "data_center": [{"id": 5, "name": "Chad 1", "country_id": 7, "city_id": 70, "host_name": "td.example",
                         "ping_ip_address": "192.0.2.5", "status": 1, "is_deleted": 0, "is_updated": 0}],
        "city_protocol": [{"id": 6, "city_id": 70, "protocol_id": 2, "status": 1, "is_deleted": 0,
                           "is_updated": 0}],
        "country_channel": [{"id": 9, "country_id": 7, "channel_id": 3, "purpose_id": 1, "status": 1,
                             "is_deleted": 0, "is_updated": 0}],
        "country_protocol": [{"id": 10, "country_id": 7, "protocol_id": 2, "status": 1, "is_deleted": 0,
                              "is_updated": 0}],
        "external_link": {"ip_to_location_url": "u1", "support": "u2", "privacy_policy": "u3",
                          "terms_conditions": "u4", "download_link": "u5", "android_download_link": "u6",
                          "windows_download_link": "u7", "mac_download_link": "u8", "ios_download_link": "u9",
                          "share_link": "u10"},
        "advance_feature": [{"id": 11, "name": "P2P", "status": 1, "is_deleted": 0, "is_updated": 0,
                             "slug": "p2p", "show_configure": 2, "description": "Tuned for P2P"}],
        "country_advance_feature": [{"id": 12, "advance_feature_id": 11, "country_id": 7, "purpose_id": 1,
                                     "status": 1, "is_deleted": 0, "is_updated": 0}],
        "mixpanel_event": ["VPNApp_AppLaunch", "VPNApp_Connect"],
        "channels": [{"id": 13, "name": "Kids TV", "channel_url": "https://kids.example",
                      "icon_url": "https://kids.example/i.png", "order": 2, "status": 1, "is_deleted": 0,
                      "is_updated": 0, "category_id": 4, "category_name": "Kids"}],
        "channels_protocol": [{"id": 14, "failover_id": 15, "channel_id": 13, "protocol_id": 2,
                               "is_deleted": 0, "is_updated": 1}],
        "failovers": [{"failover_id": 15, "failover": "fo.example", "is_updated": 1, "is_deleted": 0}],
        "avf_failovers": [{"id": 16, "advance_feature_id": 11, "failover_id": 15, "is_updated": 1,
                           "is_deleted": 0}],
        "property": {"sTimeStamp": "2026-12-01 00:00:00", "iIsReferralEnabled": 1},
        "not_a_key": [{"id": 1}]
    })");

    StoreFile store = file();
    ASSERT_TRUE(store.isOpen());
    // Each query lists its columns, and a row comes back as their values joined by "|". Some
    // values are not copies of the input: show_configure 2 is stored as the flag 1, is_virtual
    // true as 1, and columns the row brings nothing for, such as country_latitude or the
    // country_id of Advance_Feature_Failovers, hold zero.
    const struct {
        const char* sql;
        QStringList rows;
    } tables[] = {
        {"SELECT purpose_id, purpose_title, purpose_cta, purpose_icon_url, purpose_screen_template, "
         "purpose_description, purpose_recommendedProtocol, status, is_deleted, is_updated FROM Purposes",
         {"1|Streaming|Watch|https://i.example/1.png|2|Shows|4|1|0|3"}},
        {"SELECT country_id, country_name, country_iso_code, slug, is_virtual, country_latitude, status, "
         "is_deleted, is_updated FROM Countries ORDER BY Z_PK",
         {"7|Chad|TD|chad|1|0.0|1|0|2", "8|Peru|PE|peru|0|0.0|0|0|0"}},
        {"SELECT city_id, city_name, country_id, status, is_deleted, is_updated FROM Cities",
         {"70|N'Djamena|7|1|0|0"}},
        {"SELECT protocol_id, protocol_name, protocol_number, protocol_description, slug, is_default, "
         "status, "
         "is_deleted, is_updated FROM Protocols",
         {"2|IKEv2|5|Fast|ikev2|1|1|0|0"}},
        {"SELECT channels_id, channels_title, channels_recommend_protocol, purpose_id, status FROM Channels",
         {"3|Movies|wireguard|1|1"}},
        {"SELECT country_purpose_id, country_id, purpose_id, status FROM Country_Purposes", {"4|7|1|1"}},
        {"SELECT datacenter_id, datacenter_name, datacenter_country_id, datacenter_city_id, "
         "datacenter_host_name, datacenter_ping_ip_address, status FROM Data_Centers",
         {"5|Chad 1|7|70|td.example|192.0.2.5|1"}},
        {"SELECT city_protocol_id, city_id, protocol_id, status FROM City_Protocols", {"6|70|2|1"}},
        {"SELECT country_channels_id, country_id, channel_id, purpose_id FROM Country_Channels", {"9|7|3|1"}},
        {"SELECT country_protocol_id, country_id, protocol_id FROM Country_Protocols", {"10|7|2"}},
        {"SELECT ip_to_location_url, support, privacy_policy, terms_conditions, download_link, "
         "android_download_link, windows_download_link, mac_download_link, ios_download_link, share_link "
         "FROM External_Links",
         {"u1|u2|u3|u4|u5|u6|u7|u8|u9|u10"}},
        {"SELECT advance_feature_id, name, slug, advance_feature_description, show_configure, status "
         "FROM Advance_Features",
         {"11|P2P|p2p|Tuned for P2P|1|1"}},
        {"SELECT country_advance_feature_id, advance_feature_id, country_id, purpose_id FROM "
         "Country_Advance_Feature",
         {"12|11|7|1"}},
        {"SELECT channel_id, channel_name, channel_url, channel_icon_url, channel_order, category_id, "
         "category_name FROM Proxy_Channel",
         {"13|Kids TV|https://kids.example|https://kids.example/i.png|2|4|Kids"}},
        {"SELECT relation_id, failover_id, channel_id, protocol_id, is_deleted, is_updated FROM "
         "Proxy_Channel_Failover_Relation",
         {"14|15|13|2|0|1"}},
        {"SELECT failover_id, failover, is_updated, is_deleted FROM Failovers", {"15|fo.example|1|0"}},
        {"SELECT advance_feature_failover_id, advance_feature_id, failover_id, country_id, protocol_id, "
         "is_updated FROM Advance_Feature_Failovers",
         {"16|11|15|0|0|1"}},
    };
    for (const auto& table : tables) {
        EXPECT_EQ(store.rows(QLatin1String(table.sql)), table.rows) << table.sql;
    }
    // The import writes no other entity.
    for (const char* untouched : {"HelpContent", "Country_Failovers", "City_Failovers", "Protocol_Failovers",
                                  "Purpose_Failovers", "Proxy_Channel_Failover"}) {
        EXPECT_EQ(store.count(QLatin1String(untouched)), 0) << untouched;
    }

    EXPECT_EQ(defaultsValue("mixpanel_events"), QVariant(QVariantList{"VPNApp_AppLaunch", "VPNApp_Connect"}));
    EXPECT_EQ(defaultsValue("sTimeStamp"), QVariant("2026-12-01 00:00:00"));
    // The catalogue brings the number 1, but the key has to hold a real boolean, so the type is
    // checked as well as the value.
    EXPECT_EQ(defaultsValue("iIsReferralEnabled").typeId(), QMetaType::Bool);
    EXPECT_TRUE(UserDefaults::standard().boolValue("iIsReferralEnabled"));
}

// Three imports follow one another into the same store: the first creates rows, the second
// updates, repeats and shortens them, and the third clears one text. Each expectation below rests
// on what the imports before it left.
TEST_F(CatalogueImportTest, RowsAreUpdatedInPlaceByIdAndTheLaterOfTwoWins) {
    // Two stored rows that share an id: only the first is ever updated.
    auto twin = [&](const QString& name) {
        // The twins are inserted through the context, because an import would fold two rows of one
        // id into one.
        auto row = m_store.context().insertNewObject<Countries>();
        row->set_country_id(20);
        row->set_country_name(GatedText::name(name));
    };
    twin("First twin");
    twin("Second twin");
    // The save puts both twins in the file, in insertion order, before an import looks for id 20.
    ASSERT_TRUE(m_store.context().save());

    import(R"({
        "country": [{"id": 7, "name": "Chad", "iso_code": "TD", "status": 1, "is_deleted": 0, "is_updated": 0,
                     "slug": "chad", "is_virtual": true}],
        "external_link": {"support": "s1", "privacy_policy": "p1", "terms_conditions": "t1"},
        "advance_feature": [{"id": 11, "name": "P2P", "slug": "p2p", "show_configure": 1, "status": 4}],
        "failovers": [{"failover_id": 15, "failover": "fo.example", "is_updated": 1, "is_deleted": 0}]
    })");
    StoreFile store = file();
    // The primary key is kept to tell an update in place from a delete followed by an insert,
    // which would leave the same values under another key.
    const QString chadKey = store.value("SELECT Z_PK FROM Countries WHERE country_id = 7");

    import(R"({
        "country": [{"id": 7, "name": "Tchad", "iso_code": "TD", "status": 1, "is_deleted": 0, "is_updated": 1,
                     "slug": "chad"},
                    {"id": 9, "name": "Niger", "iso_code": "NE", "status": 1, "is_deleted": 0, "is_updated": 0,
                     "slug": "niger"},
                    {"id": 9, "name": "Niger again", "iso_code": "NE", "status": 1, "is_deleted": 0,
                     "is_updated": 0, "slug": "niger"},
                    {"id": 20, "name": "Updated twin", "iso_code": "TW", "status": 1, "is_deleted": 0,
                     "is_updated": 0, "slug": "twin"}],
        "external_link": {"privacy_policy": null, "terms_conditions": 5, "share_link": "sh"},
        "advance_feature": [{"id": 11, "name": 5, "slug": "p2p-fast"}, {"id": 12}],
        "failovers": [{"failover_id": 15, "is_deleted": 0}]
    })");

    // is_virtual was true and the second row leaves it out, which resets it to 0. For a country an
    // absent optional flag means false, unlike the feature fields below, which keep their stored
    // value.
    EXPECT_EQ(
        store.rows("SELECT Z_PK, country_name, is_virtual, is_updated FROM Countries WHERE country_id = 7"),
        QStringList{chadKey + "|Tchad|0|1"});
    // Both rows of id 9 are new in this one import, and still a single row results, with the
    // values of the later one.
    EXPECT_EQ(store.rows("SELECT country_name FROM Countries WHERE country_id = 9"),
              QStringList{"Niger again"});
    EXPECT_GT(store.value("SELECT Z_PK FROM Countries WHERE country_id = 9").toLongLong(),
              chadKey.toLongLong());
    // The update reaches the twin with the lower Z_PK, and the second keeps its name. A lookup
    // that picked the last match would swap the two.
    EXPECT_EQ(store.rows("SELECT country_name FROM Countries WHERE country_id = 20 ORDER BY Z_PK"),
              (QStringList{"Updated twin", "Second twin"}));
    // Absent fields stay, null and other types clear a text.
    EXPECT_EQ(store.rows("SELECT support, privacy_policy, terms_conditions, share_link FROM External_Links"),
              QStringList{"s1|null|null|sh"});
    // Optional feature fields are written only when present and of their type; a new row starts empty.
    EXPECT_EQ(
        store.rows("SELECT advance_feature_id, name, slug, show_configure, status FROM Advance_Features "
                   "ORDER BY Z_PK"),
        (QStringList{"11|P2P|p2p-fast|1|4", "12|null|null|0|0"}));
    // The second import brought id 15 without "failover" and "is_updated", so both keep the values
    // of the first import.
    EXPECT_EQ(store.rows("SELECT failover, is_updated FROM Failovers"), QStringList{"fo.example|1"});

    import(R"({"failovers": [{"failover_id": 15, "failover": null}]})");
    // An explicit null clears the text, where an absent key kept it. The row itself is still
    // accepted, and is_updated stays 1.
    EXPECT_EQ(store.rows("SELECT failover, is_updated FROM Failovers"), QStringList{"null|1"});
}

// A key no link pass reads again (here "data_center") has its stored rows compared with the
// catalogue where they are stored: a row the catalogue brings as stored is not written, a row it
// changes is updated in place (the first stored row of its id, as for every key), through the live
// object a screen may hold, and a new id gets one row whose values are those of its last row.
TEST_F(CatalogueImportTest, StoredRowsAreWrittenOnlyWhereTheCatalogueChangesThem) {
    // Rows differ only in the arguments, so passing the same arguments again gives a row equal to
    // the stored one, and a changed status or host is the only difference the import can find.
    const auto centre = [](int id, const char* name, const char* host, int status = 1) {
        return QVariantMap{{"id", id},         {"name", name},      {"country_id", 7},
                           {"city_id", 70},    {"host_name", host}, {"ping_ip_address", "192.0.2.1"},
                           {"status", status}, {"is_deleted", 0},   {"is_updated", 0}};
    };
    import(QVariantMap{
        { "data_center",
          QVariantList {
              centre(1, "One", "one.example"),
              centre(2, "Two", "two.example"),
              centre(3, "Three", "three.example")
          } }});
    // A second stored row of id 2, as a build that did not keep ids unique may have left.
    auto twin = m_store.context().insertNewObject<Data_Centers>();
    // Only id and name are set, so the twin has no host name and status 0. Those values show up
    // again below if the import leaves the twin alone.
    twin->set_datacenter_id(2);
    twin->set_datacenter_name(GatedText::name(u"Two's twin"));
    ASSERT_TRUE(m_store.context().save());
    StoreFile store = file();
    // The keys in insertion order are those of ids 1, 2, 3 and then the twin, so keys[3] is the
    // second row of id 2.
    const QStringList keys = store.rows("SELECT Z_PK FROM Data_Centers ORDER BY Z_PK");
    ASSERT_EQ(keys.size(), 4);
    // A screen holds the row of id 3.
    const auto held =
        m_writer.fetchObjects<Data_Centers>(Predicate::equal(QStringLiteral("datacenter_id"), 3));
    // The list keeps the object alive through the import. Without a holder, the check that a live
    // object is updated would have nothing to look at.
    ASSERT_EQ(held.size(), 1);

    // Writes are counted as a difference, since the rows stored above have been counted already.
    // Of the six rows below, id 1 equals its stored row and costs nothing, id 2 changes its
    // status, and ids 3 and 4 come twice but cost one write each, which makes three.
    const qint64 before = m_store.rowsWritten();
    import(QVariantMap{
        { "data_center",
          QVariantList {
              centre(1, "One", "one.example"),
              centre(2, "Two", "two.example", 2),
              centre(3, "Three", "old.example"),
              centre(3, "Three", "three.example", 3),
              centre(4, "Four", "first.example"),
              centre(4, "Four", "four.example")
          } }});
    // The first row of id 2, the row of id 3 and the new row of id 4.
    EXPECT_EQ(m_store.rowsWritten() - before, 3);
    // The new row takes the key right after the twin's, so no key was used up for the overridden
    // row of id 4. Neither "old.example" nor "first.example" is left anywhere.
    EXPECT_EQ(store.rows("SELECT Z_PK, datacenter_id, datacenter_name, datacenter_host_name, status FROM "
                         "Data_Centers ORDER BY Z_PK"),
              (QStringList{keys[0] + "|1|One|one.example|1", keys[1] + "|2|Two|two.example|2",
                           keys[2] + "|3|Three|three.example|3", keys[3] + "|2|Two's twin|null|0",
                           QString::number(keys[3].toLongLong() + 1) + "|4|Four|four.example|1"}));
    // The object fetched before the import answers the new values without another fetch, so the
    // import went through it and not past it with plain SQL.
    EXPECT_EQ(held.first()->status(), 3);
    EXPECT_EQ(held.first()->datacenter_host_name(), QStringLiteral("three.example"));

    // The same body again writes nothing.
    const qint64 again = m_store.rowsWritten();
    import(QVariantMap{
        { "data_center",
          QVariantList {
              centre(1, "One", "one.example"),
              centre(2, "Two", "two.example", 2),
              centre(3, "Three", "three.example", 3),
              centre(4, "Four", "four.example")
          } }});
    // The count is compared, not the content: rewriting equal values would leave the same rows and
    // go unnoticed otherwise.
    EXPECT_EQ(m_store.rowsWritten(), again);
}

// Where one body holds several rows for one id, the later one decides, also between a row that
// deletes and one that stores: a row that a later one of its id overrides does nothing. A repeated
// import of the same body then changes nothing, row keys included.
TEST_F(CatalogueImportTest, TheLastRowOfAnIdDecidesAndARepeatedImportKeepsEveryRowKey) {
    // All rows share id 2, and only the country and the mark differ, so the stored country_id
    // tells which row of the body decided.
    const auto row = [](int country, int deleted) {
        return QStringLiteral(R"({"id": 2, "advance_feature_id": 4, "country_id": %1, "purpose_id": 1, )"
                              R"("status": 1, "is_deleted": %2, "is_updated": 0})")
            .arg(country)
            .arg(deleted);
    };
    // The expected rows follow from the last entry alone. In "live, deleted, live" the row for
    // country 85 wins; in "live, then deleted" nothing is left, whatever came before.
    const struct {
        const char* name;
        QStringList rows;
        QStringList stored; // country_id, is_deleted
    } cases[] = {
        {"deleted, then live", {row(34, 1), row(84, 0)}, {"84|0"}},
        {"live, then deleted", {row(84, 0), row(34, 1)}, {}},
        {"live, deleted, live", {row(84, 0), row(34, 1), row(85, 0)}, {"85|0"}},
        {"deleted twice", {row(34, 1), row(35, 1)}, {}},
    };
    for (const auto& c : cases) {
        // Each case runs into an empty store and over a stored row, because a deleting row has
        // something to remove only in the second.
        for (const bool storedBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.name) +
                         (storedBefore ? ", over a stored row" : ", into an empty store"));
            // A store of its own for each combination, as all of them use id 2 and would otherwise
            // see one another's row.
            TemporaryStore store;
            DataBaseManagar writer = store.writer();
            StoreFile file(store.home().storePath());
            const auto importRows = [&](const QStringList& rows) {
                // The rows are joined in the order given, and that order is what the case is
                // about.
                const QString body =
                    QStringLiteral(R"({"country_advance_feature": [%1]})").arg(rows.join(", "));
                importCatalogue(writer, catalogue(body.toUtf8().constData()));
            };
            if (storedBefore) {
                // Country 10 appears in none of the cases, so it would give away a stored row that
                // the body failed to override.
                importRows({row(10, 0)});
            }
            const QString earlierKey = file.value("SELECT Z_PK FROM Country_Advance_Feature");

            importRows(c.rows);
            EXPECT_EQ(file.rows("SELECT country_id, is_deleted FROM Country_Advance_Feature"), c.stored);
            // The key can be compared only if a row was there before and one is left afterwards.
            // With "deleted, then live" this catches an import that obeys the first row, deletes
            // the stored one and inserts it again under a new key.
            if (storedBefore && !c.stored.isEmpty()) {
                EXPECT_EQ(file.value("SELECT Z_PK FROM Country_Advance_Feature"), earlierKey)
                    << "the stored row is updated in place";
            }
            // The dump is taken after the case's own import, so the repeat below is measured
            // against that result and not against the earlier row.
            const std::string afterFirst = file.dump().join('\n').toStdString();
            importRows(c.rows);
            EXPECT_EQ(file.dump().join('\n').toStdString(), afterFirst);
        }
    }
}

// Every input of the import's fuzz corpus (each failure the fuzzing found among them), imported in
// turn into one store as the fuzz target does: once the first import of a body has linked what was
// stored before it, importing the same body again changes nothing.
TEST_F(CatalogueImportTest, ARepeatedImportOfEveryFuzzInputChangesNothing) {
    const std::vector<FuzzCorpus::Input> inputs =
        FuzzCorpus::inputs(QStringLiteral(TARVO_CATALOGUE_IMPORT_CORPUS));
    // A wrong path or an empty corpus would let the loop pass without importing anything, so a
    // minimum number of inputs is required first.
    ASSERT_GE(inputs.size(), 3u) << TARVO_CATALOGUE_IMPORT_CORPUS;
    // All inputs go into this one store, so an input also meets the rows the earlier ones left,
    // and a failure can depend on the order of the corpus.
    StoreFile store = file();
    for (const FuzzCorpus::Input& input : inputs) {
        const QJsonDocument document = QJsonDocument::fromJson(input.bytes);
        // The import takes a dictionary, so arrays, scalars and text that does not parse have
        // nothing to hand over.
        if (!document.isObject()) {
            continue;
        }
        const QVariantMap body = document.object().toVariantMap();
        import(body);
        import(body);
        // The dump is taken after the second import because the first may still leave links open:
        // rows stored after a link pass are linked by the next one. From the second import on,
        // nothing may move.
        const std::string afterSecond = store.dump().join('\n').toStdString();
        import(body);
        EXPECT_EQ(store.dump().join('\n').toStdString(), afterSecond) << qPrintable(input.name);
    }
}

// A name whose marks come out of canonical order (class 230 before 220) would have every sort of the
// list reorder tens of thousands of marks. Its marks are cut where the catalogue is read, its sort
// key is made once from what was kept and stored with the row, and sorted fetches compare the
// stored keys: the name sorts beside its capped equal.
TEST_F(CatalogueImportTest, ANameOfThousandsOfReversedMarksIsStoredCutAndSortsByItsStoredKey) {
    // U+0301 has combining class 230 and U+0316 has class 220, so canonical order wants the second
    // before the first. Putting them the other way round forces a reordering.
    const QString acute(QChar(0x0301));
    const QString graveBelow(QChar(0x0316));
    // 32,000 marks follow a single space, all the class 230 ones ahead of the class 220 ones.
    const QString heavy = "Zed " + acute.repeated(16000) + graveBelow.repeated(16000);
    // What is left of the heavy name: its first 30 marks, all acute accents. Country 3 brings this
    // text as it stands, so countries 1 and 3 end up with equal names.
    const QString capped = "Zed " + acute.repeated(30);
    const auto country = [](int id, const QString& name) {
        return QVariantMap{{"id", id},    {"name", name},    {"iso_code", "ZZ"}, {"slug", "zz"},
                           {"status", 1}, {"is_deleted", 0}, {"is_updated", 0}};
    };
    import(QVariantMap{{"country",
                        QVariantList {
                            country(1, heavy),
                            country(2, "Zeta"),
                            country(3, capped),
                            country(4, "Zed a"),
                            country(5, "Zambia")
                        }},
                       { "country_protocol",
                         QVariantList {
                             QVariantMap {
                                 {"id", 1},
                                 {"country_id", 1},
                                 {"protocol_id", 1},
                                 {"status", 1},
                                 {"is_deleted", 0},
                                 { "is_updated",
                                   0 }
                             }
                         } }});
    StoreFile store = file();
    // The stored name is already the short one, so the cut happens before the row is written and
    // not when it is shown or sorted.
    EXPECT_EQ(store.value("SELECT country_name FROM Countries WHERE country_id = 1"), capped);
    // The sort key equals the cut name too. Had it been made from the text as received, it would
    // carry marks the name no longer has.
    EXPECT_EQ(store.value("SELECT Z_SORTKEY_country_name FROM Countries WHERE country_id = 1"), capped);
    EXPECT_EQ(store.value("SELECT Z_SORTKEY_country_name FROM Countries WHERE country_id = 4"), "Zed a");

    // Returns the ids in fetched order, as text. The names would not do here, since countries 1
    // and 3 have equal ones.
    const auto names = [](const QList<std::shared_ptr<Countries>>& rows) {
        QStringList list;
        for (const auto& row : rows) {
            list.append(QString::number(row->country_id()));
        }
        return list;
    };
    // After reopening, the rows come from the file with their stored keys, not from objects the
    // import left in memory. m_writer was taken before this, so a new writer is needed.
    m_store.reopen();
    DataBaseManagar reopened = m_store.writer();
    // Zambia (5) comes first, then "Zed a" (4), the two equal names (1 and 3) side by side, and
    // Zeta (2). An uncut name would not compare equal to country 3.
    EXPECT_EQ(names(DataBaseFetchRequestManegar(reopened).countriesWithIds({1, 2, 3, 4, 5})),
              (QStringList{"5", "4", "1", "3", "2"}));
    // A key an older rule made that disagrees with its name in the file is made again when the store
    // is opened: the order stays the names' order.
    ASSERT_TRUE(store.execute("UPDATE Countries SET Z_SORTKEY_country_name = 'A' WHERE country_id = 2;"
                              "PRAGMA user_version = 2"));
    m_store.reopen();
    DataBaseManagar again = m_store.writer();
    EXPECT_EQ(names(DataBaseFetchRequestManegar(again).countriesWithIds({1, 2, 3, 4, 5})),
              (QStringList{"5", "4", "1", "3", "2"}));
    // The key in the file itself is repaired, so the order above does not come from a correction
    // made only in memory.
    EXPECT_EQ(store.value("SELECT Z_SORTKEY_country_name FROM Countries WHERE country_id = 2"), "Zeta");
}

// Keys an older rule made (a build of version 2 renamed a row and kept its old keys) are made again
// when the store is opened, in the transaction that records this rule; the same catalogue imported
// again then writes nothing, and the store opened again is not read for its keys: every key stays as
// it was made, committed.
TEST_F(CatalogueImportTest, KeysAnOlderRuleMadeAreMadeAgainOnceAndAnIdenticalImportWritesNothing) {
    // Goes through the sorted fetch, so the ids come back in the order the stored keys give.
    const auto order = [](DataBaseManagar& writer) {
        QStringList ids;
        for (const auto& row : DataBaseFetchRequestManegar(writer).countriesWithIds({1, 2, 3, 4})) {
            ids.append(QString::number(row->country_id()));
        }
        return ids;
    };
    // Sort key and search key of a country in one string, ordered by id, so that a wrong sort key
    // cannot change the order of the answer that checks it.
    const QString keys("SELECT Z_SORTKEY_country_name || '|' || Z_SEARCHKEY_country_name FROM Countries "
                       "ORDER BY country_id");
    const QStringList renamed{"Alpha", "Echo", "Delta", QStringLiteral("I\u0307zmir")};
    // The last entry shows how the keys differ: the sort key has the letter and its dot composed
    // into U+0130, while the search key is reduced to lower case without the mark, "izmir".
    const QStringList keyed{"Alpha|alpha", "Echo|echo", "Delta|delta", QStringLiteral("\u0130zmir|izmir")};
    import(countriesNamed({"Alpha", "Bravo", "Delta", "Foxtrot"}));

    StoreFile store = file();
    // Plain SQL changes the names and leaves the keys behind: country 2 is called Echo but is
    // still keyed as Bravo. char(775) is U+0307, and country 4 also loses its search key, so a
    // missing key is covered as well as an outdated one.
    ASSERT_TRUE(store.execute("UPDATE Countries SET country_name = 'Echo' WHERE country_id = 2;"
                              "UPDATE Countries SET country_name = 'I' || char(775) || 'zmir', "
                              "Z_SEARCHKEY_country_name = NULL WHERE country_id = 4;"
                              "PRAGMA user_version = 2"));
    m_store.reopen();
    // The count starts again with the reopened store. Only countries 2 and 4 have keys that
    // disagree with their names; 1 and 3 are looked at but not written.
    EXPECT_EQ(m_store.rowsWritten(), 2);
    EXPECT_EQ(store.rows(keys), keyed);
    DataBaseManagar reopened = m_store.writer();
    // Alpha, Delta, Echo, then the name with the dotted I. With the old key Bravo, country 2 would
    // still come before country 3.
    EXPECT_EQ(order(reopened), (QStringList{"1", "3", "2", "4"}));

    const qint64 before = m_store.rowsWritten();
    // The catalogue brings the names as the file now holds them, the decomposed spelling included.
    // A comparison with the composed sort key instead of the name would find country 4 changed.
    importCatalogue(reopened, countriesNamed(renamed));
    EXPECT_EQ(m_store.rowsWritten(), before);

    m_store.reopen();
    // Nothing is written on this opening, so the keys made before were committed together with the
    // version and are not made a second time.
    EXPECT_EQ(m_store.rowsWritten(), 0);
    EXPECT_EQ(store.rows(keys), keyed);
    // The recorded version is what spares the next opening the work. If it stayed at 2, the keys
    // would be checked each time.
    EXPECT_EQ(store.value("PRAGMA user_version"), QString::number(ObjectModel::catalogueVersion));
    DataBaseManagar again = m_store.writer();
    EXPECT_EQ(order(again), (QStringList{"1", "3", "2", "4"}));
}

// A name that begins with U+FEFF (which a UTF-8 reader may take for a byte order mark) is read back
// from the store as it was written, so an import that brings it again finds the row unchanged and
// writes nothing; a write that puts back equal values would leave the file as it was, so the writes
// themselves are counted.
TEST_F(CatalogueImportTest, ANameBeginningWithAByteOrderMarkIsReadBackAsWrittenAndNeverWrittenAgain) {
    // One name has a single mark and the other has two, so a reader that strips just one is caught
    // by the second even if it handles the first by luck.
    const QString marked = QStringLiteral("\ufeffBelize");
    const QString twice = QStringLiteral("\ufeff\ufeffBhutan");
    const QVariantMap body = countriesNamed({marked, twice, QStringLiteral("Chad")});
    import(body);
    StoreFile store = file();
    // hex() shows the bytes in the file without passing the names through a text reader. EFBBBF is
    // U+FEFF in UTF-8, once before Belize and twice before Bhutan.
    EXPECT_EQ(store.rows("SELECT hex(country_name) FROM Countries ORDER BY country_id"),
              (QStringList{"EFBBBF42656C697A65", "EFBBBFEFBBBF42687574616E", "43686164"}));
    // Several rounds, because a mark lost on reading could make the first repeat write and a later
    // one not, or the other way round.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const qint64 before = m_store.rowsWritten();
        import(body);
        EXPECT_EQ(m_store.rowsWritten(), before);
    }
    // From here on the names have to be read from the file, since the objects of the first import
    // are gone with the old context.
    m_store.reopen();
    DataBaseManagar reopened = m_store.writer();
    QStringList names;
    for (const auto& country : reopened.fetchObjects<Countries>()) {
        names.append(country->country_name()->rawString());
    }
    EXPECT_EQ(names, (QStringList{marked, twice, QStringLiteral("Chad")}));
    // This compares the catalogue with names loaded from the file. The rounds above could still
    // compare with text that was in memory from the import.
    const qint64 before = m_store.rowsWritten();
    importCatalogue(reopened, body);
    EXPECT_EQ(m_store.rowsWritten(), before);
}

TEST_F(CatalogueImportTest, RowsWithKeysSharedByTheReplyReaderStoreWhatRowsWithTheirOwnKeysStore) {
    // The reply reader gives all occurrences of a key one shared text, which the import recognises
    // without comparing it; rows whose keys vary from row to row (extra keys before, between and
    // after the known ones, optional or required keys missing, a duplicate id) must store exactly
    // what the same rows store when every key is a text of its own.
    const char* json = R"({
        "country": [
            {"id": 1, "name": "Chad", "iso_code": "TD", "status": 1, "is_deleted": 0, "is_updated": 0,
             "slug": "td", "is_virtual": true},
            {"aaa": 1, "id": 2, "name": "Niger", "iso_code": "NE", "m_extra": "x", "status": 2,
             "is_deleted": 0, "is_updated": 1, "slug": "ne", "zzz": null},
            {"id": 3, "name": "Mali", "iso_code": "ML", "status": 1, "is_deleted": 0, "is_updated": 0},
            {"id": 4, "name": "Benin", "iso_code": "BJ", "status": 1, "is_deleted": 0, "is_updated": 0,
             "slug": "bj", "is_virtual": 0},
            {"id": 1, "name": "Tchad", "iso_code": "TD", "status": 3, "is_deleted": 0, "is_updated": 1,
             "slug": "td"}
        ],
        "city": [
            {"id": 5, "city_name": "Paris", "country_id": 4, "status": 1, "is_deleted": 0, "is_updated": 0},
            {"id": 6, "city_name": "Lyon", "status": 1, "is_deleted": 0, "is_updated": 0},
            {"city_name": "Nice", "country_id": 4, "id": 7, "status": 1, "is_deleted": 0, "is_updated": 0,
             "zone": "south"}
        ]
    })";
    // The same text is read twice: here by the reply reader, whose keys share their text, and
    // below by catalogue(), for the store that serves as the measure.
    const std::optional<QVariant> read = JsonReader::read(json);
    // toMap() gives an empty map for any other type, so the type is checked before the import gets
    // it.
    ASSERT_TRUE(read && read->typeId() == QMetaType::QVariantMap);
    importCatalogue(m_writer, read->toMap());

    TemporaryStore ownKeys;
    DataBaseManagar writer = ownKeys.writer();
    importCatalogue(writer, catalogue(json));

    StoreFile shared = file();
    // The dumps are compared whole, so a difference in row order or primary keys counts as well as
    // one in the values.
    EXPECT_EQ(shared.dump(), StoreFile(ownKeys.home().storePath()).dump());
    // QVariantMap hands out its keys sorted, so "aaa" comes before the known keys, "m_extra"
    // between "iso_code" and "name", and "zzz" after the last. Niger is stored all the same. Mali
    // has no slug and is skipped, and the second row of id 1 gives Tchad, status 3 and is_virtual
    // back to 0.
    EXPECT_EQ(shared.rows("SELECT country_id, country_name, status, is_virtual FROM Countries ORDER BY Z_PK"),
              (QStringList{"1|Tchad|3|0", "2|Niger|2|0", "4|Benin|1|0"}));
    // Nice is stored although its text has the keys in another order and an extra "zone" after
    // them.
    EXPECT_EQ(shared.rows("SELECT city_id, country_id FROM Cities ORDER BY Z_PK"),
              (QStringList{"5|4", "7|4"})); // Lyon lacks its country
}

// Good rows of a key, by id; a case puts its malformed row between two of them.
QString goodRow(const QString& key, int id) {
    // Builds a row with all required fields, as JSON text. The cases below spoil it by replacing
    // exact pieces such as "\"id\": 5", so spacing and values here have to match what they look
    // for; a replacement that finds nothing leaves a good row.
    const QString n = QString::number(id);
    if (key == "purpose") {
        return R"({"id": )" + n + R"(, "title": "t", "cta": "c", "icon_url": "u", "screen_template": 1,
                   "description": "d", "recommend_protocol": 2, "status": 1, "is_deleted": 0, "is_updated": 0})";
    }
    if (key == "country") {
        return R"({"id": )" + n + R"(, "name": "n", "iso_code": "XX", "status": 1, "is_deleted": 0,
                   "is_updated": 0, "slug": "s"})";
    }
    if (key == "city") {
        return R"({"id": )" + n + R"(, "city_name": "n", "country_id": 1, "status": 1, "is_deleted": 0,
                   "is_updated": 0})";
    }
    if (key == "channel") {
        return R"({"id": )" + n + R"(, "title": "t", "recommend_protocol": "p", "purpose_id": 1, "status": 1,
                   "is_deleted": 0, "is_updated": 0})";
    }
    if (key == "channels") {
        return R"({"id": )" + n + R"(, "name": "n", "channel_url": "u", "icon_url": "i", "order": 1,
                   "status": 1, "is_deleted": 0, "is_updated": 0, "category_id": 1, "category_name": "c"})";
    }
    // This key names its id "failover_id" and needs little else: is_updated and is_deleted may be
    // missing.
    if (key == "failovers") {
        return R"({"failover_id": )" + n + R"(, "failover": "f"})";
    }
    // Any key not named above gets this shape, so a new key in the cases needs its own branch
    // unless its rows look the same.
    return R"({"id": )" + n + R"(, "country_id": 1, "protocol_id": 1, "status": 1, "is_deleted": 0,
               "is_updated": 0})"; // country_protocol
}

// The row under test sits between good rows 1 and 2, so the checks show both that it was judged
// correctly and that the import went on after it.
TEST_F(CatalogueImportTest, AMalformedRowIsSkippedWithADebugLineAndTheRestIsStored) {
    // The cases lie at the edges of a rule. Numbers have to fit 16 bits: 32767 and -1 are stored,
    // 32768 and -32769 are not. Types are not converted: 1.5, "5" and true are refused where a
    // whole number is wanted. One name can have two types: "recommend_protocol" is a number for
    // "purpose" and a text for "channel", so "3" fails in the first and passes in the second.
    const struct {
        const char* key;
        const char* table;
        const char* idColumn;
        QString bad;     // the row at index 1
        bool stored;     // the row is not malformed after all
        int storedId;    // its id when it is stored
        const char* why; // part of the debug line
    } cases[] = {
        {"purpose", "Purposes", "purpose_id", goodRow("purpose", 32768), false, 0, "\"id\" is not a 16-bit"},
        {"purpose", "Purposes", "purpose_id", goodRow("purpose", 32767), true, 32767, ""},
        {"purpose", "Purposes", "purpose_id", goodRow("purpose", -1), true, -1, ""},
        {"purpose", "Purposes", "purpose_id", goodRow("purpose", 5).replace("\"id\": 5", "\"id\": 1.5"),
         false, 0, "\"id\""},
        {"purpose", "Purposes", "purpose_id", goodRow("purpose", 5).replace("\"id\": 5", "\"id\": \"5\""),
         false, 0, "\"id\""},
        {"purpose", "Purposes", "purpose_id",
         goodRow("purpose", 5).replace("\"recommend_protocol\": 2", "\"recommend_protocol\": \"3\""), false,
         0, "\"recommend_protocol\""},
        {"channel", "Channels", "channels_id",
         goodRow("channel", 5).replace("\"recommend_protocol\": \"p\"", "\"recommend_protocol\": \"3\""),
         true, 5, ""},
        {"country", "Countries", "country_id",
         goodRow("country", 5).replace("\"slug\": \"s\"", "\"slug\": null"), false, 0, "\"slug\""},
        {"country", "Countries", "country_id", goodRow("country", 5).replace(", \"slug\": \"s\"", ""), false,
         0, "\"slug\" is missing"},
        {"country", "Countries", "country_id",
         goodRow("country", 5).replace("\"slug\": \"s\"", "\"slug\": \"s\", \"is_virtual\": \"yes\""), false,
         0, "\"is_virtual\""},
        {"city", "Cities", "city_id",
         goodRow("city", 5).replace("\"country_id\": 1", "\"country_id\": -32769"), false, 0,
         "\"country_id\""},
        {"channels", "Proxy_Channel", "channel_id",
         goodRow("channels", 5).replace("\"order\": 1", "\"order\": true"), false, 0, "\"order\""},
        {"failovers", "Failovers", "failover_id", R"({"id": 5, "failover": "f"})", false, 0,
         "\"failover_id\" is missing"},
        {"failovers", "Failovers", "failover_id", R"({"failover_id": 5, "is_updated": "1"})", false, 0,
         "\"is_updated\""},
        {"country_protocol", "Country_Protocols", "country_protocol_id", "5", false, 0, "not an object"},
        {"country_protocol", "Country_Protocols", "country_protocol_id", "null", false, 0, "not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad.toStdString());
        // A new store for each case, since they all bring the ids 1 and 2 and some share a table.
        TemporaryStore store;
        DataBaseManagar writer = store.writer();
        const QString json = QStringLiteral("{\"%1\": [%2, %3, %4]}")
                                 .arg(QLatin1String(c.key), goodRow(c.key, 1), c.bad, goodRow(c.key, 2));
        DebugCapture debug;
        importCatalogue(writer, catalogue(json.toUtf8().constData()));

        StoreFile file(store.home().storePath());
        // Rows are inserted in catalogue order, so ordering by Z_PK gives the order of the body. A
        // stored middle row belongs between the two, as in 1, 32767, 2.
        QStringList expected{"1", "2"};
        if (c.stored) {
            expected.insert(1, QString::number(c.storedId));
        }
        EXPECT_EQ(file.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY Z_PK")
                                .arg(QLatin1String(c.idColumn), QLatin1String(c.table))),
                  expected);
        // The index in the message counts from zero, so the middle row of three is 1.
        const QString where = QStringLiteral("\"%1\" row at index 1 skipped").arg(QLatin1String(c.key));
        // Checked both ways: a skipped row has to be reported, and an accepted one must not be.
        EXPECT_EQ(debug.contains(where), !c.stored) << qPrintable(debug.lines().join('\n'));
        if (!c.stored) {
            // The reason is looked for as well, so a row skipped because of some other field does
            // not pass.
            EXPECT_TRUE(debug.contains(QLatin1String(c.why))) << qPrintable(debug.lines().join('\n'));
        }
    }
}

TEST_F(CatalogueImportTest, NotANumberAsAnIdIsSkipped) {
    // JSON text cannot hold NaN, but a dictionary handed to the import can.
    QVariantMap row = catalogue(goodRow("purpose", 1).toUtf8().constData());
    // The copy keeps all the good fields, so the id alone can be the reason for skipping it.
    QVariantMap bad = row;
    bad.insert("id", std::nan(""));
    import(QVariantMap{{ "purpose", QVariantList { bad, row } }});
    // The bad row comes first and the good one is still stored. NaN fails each range comparison,
    // so a check written as "too small or too large" would let it through.
    EXPECT_EQ(file().rows("SELECT purpose_id FROM Purposes"), QStringList{"1"});
}

// The first import leaves data centre 100 stored but not linked to city 10. That open link is the
// probe: it is closed as soon as a city link pass runs, and stays open while none does.
TEST_F(CatalogueImportTest, AKeyOfTheWrongKindIsSkippedWithItsLinkPass) {
    // Data centres stored after the first import's link pass are linked by the next pass only.
    import(R"({
        "country": [{"id": 1, "name": "n", "iso_code": "XX", "status": 1, "is_deleted": 0, "is_updated": 0,
                     "slug": "s"}],
        "city": [{"id": 10, "city_name": "c", "country_id": 1, "status": 1, "is_deleted": 0, "is_updated": 0}],
        "data_center": [{"id": 100, "name": "d", "country_id": 1, "city_id": 10, "host_name": "h",
                         "ping_ip_address": "p", "status": 1, "is_deleted": 0, "is_updated": 0}],
        "mixpanel_event": ["Kept"],
        "property": {"sTimeStamp": "t1"}
    })");
    // Capturing starts after the first import, so that the lines found below belong to the bad
    // catalogue.
    DebugCapture debug;
    import(R"({"city": {"id": 10}, "purpose": "none", "external_link": [], "mixpanel_event": ["A", 5],
               "property": []})");
    StoreFile store = file();
    // No link was made, so a "city" value that is not an array stops the pass and not just the
    // reading of rows.
    EXPECT_EQ(store.count("Cities_datacenters"), 0);
    EXPECT_EQ(store.count("Cities"), 1);
    // One import yields all five lines, so a bad key does not end the import; the ones after it
    // are still looked at.
    for (const char* line :
         {"\"city\" is not an array", "\"purpose\" is not an array", "\"external_link\" is not an object",
          "\"mixpanel_event\" skipped", "\"property\" is not an object"}) {
        EXPECT_TRUE(debug.contains(QLatin1String(line))) << line;
    }
    // The list ["A", 5] is dropped whole because of its second element. Keeping "A" alone would
    // have replaced "Kept".
    EXPECT_EQ(defaultsValue("mixpanel_events"), QVariant(QVariantList{"Kept"}));
    EXPECT_EQ(defaultsValue("sTimeStamp"), QVariant("t1"));

    import(R"({"city": [], "mixpanel_event": []})");
    // An empty array brings no rows but is of the right kind, so the pass runs and links what is
    // stored.
    EXPECT_EQ(links(store, "Cities_datacenters", "Cities", "city_id", "Data_Centers", "datacenter_id"),
              QStringList{"10:100"});
    // An empty event list is a valid value and replaces the old one, unlike the malformed list
    // before it.
    EXPECT_EQ(defaultsValue("mixpanel_events"), QVariant(QVariantList()));
}

TEST_F(CatalogueImportTest, LinkPassesBuildTheSetsFromTheRowsStoredBeforeThem) {
    // Countries and cities are the same in each import, and only the data centres at %1 change, so
    // a change in the sets comes from those.
    const char* places = R"({
        "country": [{"id": 1, "name": "One", "iso_code": "AA", "status": 1, "is_deleted": 0, "is_updated": 0,
                     "slug": "one"},
                    {"id": 2, "name": "Two", "iso_code": "BB", "status": 1, "is_deleted": 0, "is_updated": 0,
                     "slug": "two"}],
        "city": [{"id": 10, "city_name": "Ten", "country_id": 1, "status": 1, "is_deleted": 0, "is_updated": 0},
                 {"id": 11, "city_name": "Eleven", "country_id": 1, "status": 1, "is_deleted": 0,
                  "is_updated": 0},
                 {"id": 20, "city_name": "Twenty", "country_id": 2, "status": 1, "is_deleted": 0,
                  "is_updated": 0}],
        "data_center": [%1]
    })";
    // Takes the city before the country, while the row text has the country first; the numbered
    // places %2 and %3 put them right.
    auto dataCentre = [](int id, int city, int country) {
        return QStringLiteral(R"({"id": %1, "name": "d", "country_id": %3, "city_id": %2, "host_name": "h",
                                  "ping_ip_address": "p", "status": 1, "is_deleted": 0, "is_updated": 0})")
            .arg(id)
            .arg(city)
            .arg(country);
    };
    // Even with no centres this sends the "city" array, so each call runs the link pass.
    auto importPlaces = [&](const QStringList& centres) {
        import(QString::fromLatin1(places).arg(centres.join(',')).toUtf8().constData());
    };
    StoreFile store = file();
    auto cityCentres = [&] {
        return links(store, "Cities_datacenters", "Cities", "city_id", "Data_Centers", "datacenter_id");
    };
    auto countryCentres = [&] {
        return links(store, "Countries_datacenters", "Countries", "country_id", "Data_Centers",
                     "datacenter_id");
    };

    importPlaces({dataCentre(100, 10, 1), dataCentre(101, 10, 1)});
    // Countries and cities are linked within the import that brings them, since both are stored
    // before the pass. The data centres come after it and wait for the next import.
    EXPECT_EQ(links(store, "Countries_cities", "Countries", "country_id", "Cities", "city_id"),
              (QStringList{"1:10", "1:11", "2:20"}));
    // The other side of the relation is checked as well: the country column of a city holds the
    // Z_PK of its country, so it is joined back to the country's id.
    EXPECT_EQ(store.rows("SELECT c.city_id || ':' || o.country_id FROM Cities c JOIN Countries o "
                         "ON o.Z_PK = c.country ORDER BY c.city_id"),
              (QStringList{"10:1", "11:1", "20:2"}));
    EXPECT_TRUE(cityCentres().isEmpty()); // the data centres were new

    // 101 moves to city 11 and 102 is new: the pass still sees the data centres as they were stored.
    importPlaces({dataCentre(100, 10, 1), dataCentre(101, 11, 1), dataCentre(102, 20, 2)});
    // The row of 101 already says city 11, but the pass ran before that row was stored and still
    // put it under city 10. Centre 102 did not exist then and is in no set.
    EXPECT_EQ(cityCentres(), (QStringList{"10:100", "10:101"}));
    EXPECT_EQ(countryCentres(), (QStringList{"1:100", "1:101"}));

    importPlaces({});
    // The pass sets the members anew instead of adding to them: 101 is now under city 11 and no
    // longer under 10.
    EXPECT_EQ(cityCentres(), (QStringList{"10:100", "11:101", "20:102"}));
    EXPECT_EQ(countryCentres(), (QStringList{"1:100", "1:101", "2:102"}));

    // Without "city" no pass runs: a country that is only updated keeps its sets.
    import(R"({"country": [{"id": 1, "name": "Uno", "iso_code": "AA", "status": 1, "is_deleted": 0,
                            "is_updated": 0, "slug": "one"}],
               "data_center": [{"id": 100, "name": "d", "country_id": 2, "city_id": 20, "host_name": "h",
                                "ping_ip_address": "p", "status": 1, "is_deleted": 0, "is_updated": 0}]})");
    // The row of data centre 100 now names city 20 and country 2, yet the sets keep 10:100 until
    // an import with "city" runs the pass.
    EXPECT_EQ(cityCentres(), (QStringList{"10:100", "11:101", "20:102"}));
    EXPECT_EQ(links(store, "Countries_cities", "Countries", "country_id", "Cities", "city_id"),
              (QStringList{"1:10", "1:11", "2:20"}));
}

TEST_F(CatalogueImportTest, PurposeLinkPassBuildsCountriesChannelsAndFeatures) {
    // The rows at %1 decide which countries a purpose has. The other lists are the same each time,
    // and the two feature lists are stored after the purpose link pass.
    const char* base = R"({
        "purpose": [{"id": 1, "title": "t", "cta": "c", "icon_url": "u", "screen_template": 1, "description": "d",
                     "recommend_protocol": 1, "status": 1, "is_deleted": 0, "is_updated": 0},
                    {"id": 2, "title": "t", "cta": "c", "icon_url": "u", "screen_template": 1, "description": "d",
                     "recommend_protocol": 1, "status": 1, "is_deleted": 0, "is_updated": 0}],
        "country": [{"id": 1, "name": "One", "iso_code": "AA", "status": 1, "is_deleted": 0, "is_updated": 0,
                     "slug": "one"},
                    {"id": 2, "name": "Two", "iso_code": "BB", "status": 1, "is_deleted": 0, "is_updated": 0,
                     "slug": "two"}],
        "channel": [{"id": 30, "title": "t", "recommend_protocol": "p", "purpose_id": 1, "status": 1,
                     "is_deleted": 0, "is_updated": 0},
                    {"id": 31, "title": "t", "recommend_protocol": "p", "purpose_id": 2, "status": 1,
                     "is_deleted": 0, "is_updated": 0}],
        "country_purpose": [%1],
        "advance_feature": [{"id": 40, "name": "a"}, {"id": 41, "name": "b"}],
        "country_advance_feature": [
            {"id": 50, "advance_feature_id": 40, "country_id": 1, "purpose_id": 1, "status": 1, "is_deleted": 0,
             "is_updated": 0},
            {"id": 51, "advance_feature_id": 41, "country_id": 2, "purpose_id": 2, "status": 1, "is_deleted": 0,
             "is_updated": 0},
            {"id": 52, "advance_feature_id": 41, "country_id": 1, "purpose_id": 2, "status": 1, "is_deleted": 0,
             "is_updated": 0}]
    })";
    // Country and purpose vary separately, and the last argument is the deletion mark that hands a
    // row to the purge.
    auto countryPurpose = [](int id, int country, int purpose, int deleted) {
        return QStringLiteral(R"({"id": %1, "country_id": %2, "purpose_id": %3, "status": 1, "is_deleted": %4,
                                  "is_updated": 0})")
            .arg(id)
            .arg(country)
            .arg(purpose)
            .arg(deleted);
    };
    auto importWith = [&](const QStringList& rows) {
        import(QString::fromLatin1(base).arg(rows.join(',')).toUtf8().constData());
    };
    StoreFile store = file();
    // Four link tables in one list: countries, channels and features of the purposes, then
    // countries of the features. A table without links gives an empty string.
    auto sets = [&] {
        return QStringList{
            links(store, "Purposes_countries", "Purposes", "purpose_id", "Countries", "country_id").join(' '),
            links(store, "Purposes_channels", "Purposes", "purpose_id", "Channels", "channels_id").join(' '),
            links(store, "Purposes_advancefeature", "Purposes", "purpose_id", "Advance_Features",
                  "advance_feature_id")
                .join(' '),
            links(store, "Advance_Features_countries", "Advance_Features", "advance_feature_id", "Countries",
                  "country_id")
                .join(' ')};
    };

    // Purpose 1 gets countries 1 and 2, and purpose 2 gets country 2 alone.
    const QStringList rows{countryPurpose(60, 1, 1, 0), countryPurpose(61, 2, 1, 0),
                           countryPurpose(62, 2, 2, 0)};
    importWith(rows); // the features and their country rows come after the pass
    EXPECT_EQ(sets(), (QStringList{"1:1 1:2 2:2", "1:30 2:31", "", ""}));
    importWith(rows);
    // The features follow from the rows of "country_advance_feature". Rows 51 and 52 both tie
    // feature 41 to purpose 2, which gives the link 2:41 once, but they name different countries,
    // so feature 41 gets 1 and 2.
    EXPECT_EQ(sets(), (QStringList{"1:1 1:2 2:2", "1:30 2:31", "1:40 2:41", "40:1 41:1 41:2"}));

    // Purpose 2 loses its only country row to the purge; the next pass leaves its sets alone (rows
    // absent from a catalogue stay stored, so purpose 1 keeps both countries).
    importWith({countryPurpose(60, 1, 1, 0), countryPurpose(61, 2, 1, 0), countryPurpose(62, 2, 2, 1)});
    // Row 62 is gone after the purge at the end of this import, which leaves purpose 2 without a
    // country row for the next pass.
    EXPECT_EQ(store.count("Country_Purposes"), 2);
    importWith({countryPurpose(60, 1, 1, 0)});
    // A pass that emptied the sets of a purpose without country rows would drop 2:2 and 2:41 here.
    EXPECT_EQ(sets(), (QStringList{"1:1 1:2 2:2", "1:30 2:31", "1:40 2:41", "40:1 41:1 41:2"}));
}

TEST_F(CatalogueImportTest, ThePurgeDeletesMarkedRowsOfItsEntitiesAtTheEnd) {
    import(R"({
        "country_advance_feature": [{"id": 50, "advance_feature_id": 40, "country_id": 1, "purpose_id": 1,
                                     "status": 1, "is_deleted": 0, "is_updated": 0}]
    })");
    // For each purged entity one row marked deleted (id 1) and one not (id 2); a mark of 2 stays.
    const char* json = R"({
        "purpose": [{"id": 1, "title": "t", "cta": "c", "icon_url": "u", "screen_template": 1, "description": "d",
                     "recommend_protocol": 1, "status": 1, "is_deleted": 1, "is_updated": 0},
                    {"id": 2, "title": "t", "cta": "c", "icon_url": "u", "screen_template": 1, "description": "d",
                     "recommend_protocol": 1, "status": 1, "is_deleted": 0, "is_updated": 0}],
        "country": [{"id": 1, "name": "n", "iso_code": "X", "status": 1, "is_deleted": 1, "is_updated": 0,
                     "slug": "s"},
                    {"id": 2, "name": "n", "iso_code": "X", "status": 1, "is_deleted": 0, "is_updated": 0,
                     "slug": "s"},
                    {"id": 3, "name": "n", "iso_code": "X", "status": 1, "is_deleted": 2, "is_updated": 0,
                     "slug": "s"}],
        "city": [{"id": 1, "city_name": "c", "country_id": 1, "status": 1, "is_deleted": 1, "is_updated": 0},
                 {"id": 2, "city_name": "c", "country_id": 1, "status": 1, "is_deleted": 0, "is_updated": 0}],
        "protocol": [{"id": 1, "name": "Gone", "number": 1, "description": "d", "status": 1, "is_deleted": 1,
                      "is_updated": 0, "is_default": 1, "slug": "gone"},
                     {"id": 2, "name": "Kept", "number": 2, "description": "d", "status": 1, "is_deleted": 0,
                      "is_updated": 0, "is_default": 0, "slug": "kept"}],
        "channel": [{"id": 1, "title": "t", "recommend_protocol": "p", "purpose_id": 2, "status": 1,
                     "is_deleted": 1, "is_updated": 0},
                    {"id": 2, "title": "t", "recommend_protocol": "p", "purpose_id": 2, "status": 1,
                     "is_deleted": 0, "is_updated": 0}],
        "country_purpose": [{"id": 1, "country_id": 1, "purpose_id": 2, "status": 1, "is_deleted": 1,
                             "is_updated": 0},
                            {"id": 2, "country_id": 2, "purpose_id": 2, "status": 1, "is_deleted": 0,
                             "is_updated": 0}],
        "data_center": [{"id": 1, "name": "d", "country_id": 2, "city_id": 2, "host_name": "h",
                         "ping_ip_address": "p", "status": 1, "is_deleted": 1, "is_updated": 0},
                        {"id": 2, "name": "d", "country_id": 2, "city_id": 2, "host_name": "h",
                         "ping_ip_address": "p", "status": 1, "is_deleted": 0, "is_updated": 0}],
        "city_protocol": [{"id": 1, "city_id": 2, "protocol_id": 2, "status": 1, "is_deleted": 1,
                           "is_updated": 0},
                          {"id": 2, "city_id": 2, "protocol_id": 2, "status": 1, "is_deleted": 0,
                           "is_updated": 0}],
        "country_channel": [{"id": 1, "country_id": 2, "channel_id": 2, "purpose_id": 2, "status": 1,
                             "is_deleted": 1, "is_updated": 0},
                            {"id": 2, "country_id": 2, "channel_id": 2, "purpose_id": 2, "status": 1,
                             "is_deleted": 0, "is_updated": 0}],
        "country_protocol": [{"id": 1, "country_id": 2, "protocol_id": 2, "status": 1, "is_deleted": 1,
                              "is_updated": 0},
                             {"id": 2, "country_id": 2, "protocol_id": 2, "status": 1, "is_deleted": 0,
                              "is_updated": 0}],
        "advance_feature": [{"id": 1, "is_deleted": 1}, {"id": 2, "is_deleted": 0}],
        "country_advance_feature": [{"id": 50, "advance_feature_id": 40, "country_id": 1, "purpose_id": 1,
                                     "status": 1, "is_deleted": 1, "is_updated": 0},
                                    {"id": 51, "advance_feature_id": 2, "country_id": 2, "purpose_id": 2,
                                     "status": 1, "is_deleted": 1, "is_updated": 0},
                                    {"id": 52, "advance_feature_id": 2, "country_id": 2, "purpose_id": 2,
                                     "status": 1, "is_deleted": 2, "is_updated": 0}],
        "channels": [{"id": 1, "name": "n", "channel_url": "u", "icon_url": "i", "order": 1, "status": 1,
                      "is_deleted": 1, "is_updated": 0, "category_id": 1, "category_name": "c"}],
        "channels_protocol": [{"id": 1, "failover_id": 1, "channel_id": 1, "protocol_id": 2, "is_deleted": 1,
                               "is_updated": 0}],
        "failovers": [{"failover_id": 1, "failover": "f", "is_deleted": 1}],
        "avf_failovers": [{"id": 1, "advance_feature_id": 2, "failover_id": 1, "is_updated": 0, "is_deleted": 1}]
    })";
    // A value no protocol here has, so that it still being there after the import proves that no
    // default was written over it.
    UserDefaults::standard().set("default_protocol_id", qint64(99));
    import(json);

    StoreFile store = file();
    // The ids that should be left in each table. Country 3 with the mark 2 and feature row 52 with
    // the same mark stay, so the purge looks for exactly 1. Row 50 was stored by the first import
    // and is removed, while 51 arrives marked and is not stored at all.
    const struct {
        const char* table;
        const char* id;
        QStringList ids;
    } entities[] = {
        {"Purposes", "purpose_id", {"2"}},
        {"Countries", "country_id", {"2", "3"}},
        {"Cities", "city_id", {"2"}},
        {"Channels", "channels_id", {"2"}},
        {"Protocols", "protocol_id", {"2"}},
        {"Data_Centers", "datacenter_id", {"2"}},
        {"City_Protocols", "city_protocol_id", {"2"}},
        {"Advance_Features", "advance_feature_id", {"2"}},
        {"Country_Advance_Feature", "country_advance_feature_id", {"52"}}, // 50 deleted, 51 never stored
        {"Country_Channels", "country_channels_id", {"2"}},
        {"Country_Purposes", "country_purpose_id", {"2"}},
        {"Country_Protocols", "country_protocol_id", {"2"}},
        // Never purged: the mark stays.
        {"Proxy_Channel", "channel_id", {"1"}},
        {"Proxy_Channel_Failover_Relation", "relation_id", {"1"}},
        {"Failovers", "failover_id", {"1"}},
        {"Advance_Feature_Failovers", "advance_feature_failover_id", {"1"}},
    };
    for (const auto& entity : entities) {
        EXPECT_EQ(store.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY Z_PK")
                                 .arg(QLatin1String(entity.id), QLatin1String(entity.table))),
                  entity.ids)
            << entity.table;
    }
    // The purge runs after the link passes, whose sets lose the deleted rows with them.
    EXPECT_EQ(links(store, "Countries_cities", "Countries", "country_id", "Cities", "city_id"),
              QStringList());
    // Purpose 1 and country 1 are deleted, so the only pair left is purpose 2 with country 2, from
    // the unmarked row.
    EXPECT_EQ(links(store, "Purposes_countries", "Purposes", "purpose_id", "Countries", "country_id"),
              QStringList{"2:2"});
    // City 2 survives but belonged to country 1, which was deleted. Its reference is cleared and
    // does not point at a missing row.
    EXPECT_EQ(store.value("SELECT count(*) FROM Cities WHERE country IS NOT NULL"), "0");
    // ... and before the default protocol is derived: the deleted default names none.
    EXPECT_EQ(defaultsValue("default_protocol_id"), QVariant(qint64(99)));
}

TEST_F(CatalogueImportTest, TheLastDefaultProtocolInStoreOrderWritesTheFourKeys) {
    // The number is the id plus 100, so a mix-up of the number and id keys shows. %1 occurs three
    // times and is replaced in all of them, giving "P2" and "p2" for id 2.
    auto protocol = [](int id, int isDefault, int deleted = 0) {
        return QStringLiteral(R"({"id": %1, "name": "P%1", "number": %2, "description": "d", "status": 1,
                                  "is_deleted": %4, "is_updated": 0, "is_default": %3, "slug": "p%1"})")
            .arg(id)
            .arg(id + 100)
            .arg(isDefault)
            .arg(deleted);
    };
    auto importProtocols = [&](const QStringList& rows) {
        import(QStringLiteral("{\"protocol\": [%1]}").arg(rows.join(',')).toUtf8().constData());
    };
    // A key that is not set reads as an empty text, so "nothing written" and "all four written"
    // can be compared in the same form.
    auto keys = [] {
        QStringList values;
        for (const char* key : {"default_protocol", "default_protocol_slug", "default_protocol_number",
                                "default_protocol_id"}) {
            values.append(UserDefaults::standard().object(QLatin1String(key)).toString());
        }
        return values;
    };

    importProtocols({protocol(2, 0)});
    EXPECT_EQ(keys(), (QStringList{"", "", "", ""}));
    // Row 2 was inserted first, so row 1, inserted now, comes later in store order and wins.
    importProtocols({protocol(1, 1), protocol(2, 1)});
    // Both rows are defaults now. The body lists 1 before 2, so choosing by body order would give
    // P2; store order gives P1.
    EXPECT_EQ(keys(), (QStringList{"P1", "p1", "101", "1"}));
    // The types matter as well as the text compared above: number and id are kept as 64-bit
    // integers and the slug as a string.
    EXPECT_EQ(defaultsValue("default_protocol_number").typeId(), QMetaType::LongLong);
    EXPECT_EQ(defaultsValue("default_protocol_id").typeId(), QMetaType::LongLong);
    EXPECT_TRUE(UserDefaults::standard().holdsString("default_protocol_slug"));

    // No default any more: the keys stay.
    importProtocols({protocol(1, 0), protocol(2, 0)});
    // The keys are written only when a default is found. An import without one does not clear
    // them, so the last known default remains.
    EXPECT_EQ(keys(), (QStringList{"P1", "p1", "101", "1"}));
    // A default that is purged in the same import names nothing.
    importProtocols({protocol(3, 1, 1)});
    // Protocol 3 is the only default of this import but is marked deleted, and the default is
    // derived after the purge.
    EXPECT_EQ(keys(), (QStringList{"P1", "p1", "101", "1"}));
    importProtocols({protocol(2, 1)});
    // Protocol 1 was stored without its default mark two imports earlier, so 2 is now the only
    // default although it comes first in store order.
    EXPECT_EQ(keys(), (QStringList{"P2", "p2", "102", "2"}));
}

TEST_F(CatalogueImportTest, PropertyIsWrittenAllOrNothing) {
    // The cases build on one another, as the defaults are not cleared between them. "t2" comes
    // without the referral flag, which keeps true from the first case; after "t3" sets false, each
    // bad case has to leave exactly "t3" and false.
    const struct {
        const char* property;
        QVariant timeStamp;
        QVariant referral;
    } cases[] = {
        {R"({"sTimeStamp": "t1", "iIsReferralEnabled": true})", "t1", true},
        {R"({"sTimeStamp": "t2"})", "t2", true},
        {R"({"sTimeStamp": "t3", "iIsReferralEnabled": 0})", "t3", false},
        {R"({"sTimeStamp": 5, "iIsReferralEnabled": true})", "t3", false},
        {R"({"iIsReferralEnabled": true})", "t3", false},
        {R"({"sTimeStamp": null})", "t3", false},
        {R"({"sTimeStamp": "t4", "iIsReferralEnabled": "yes"})", "t3", false},
        {R"({"sTimeStamp": "t5", "iIsReferralEnabled": 2})", "t3", false},
    };
    // The time stamp is needed, as a text: a number, null or its absence blocks the flag too. The
    // flag may be missing, but when present it has to be a boolean, 0 or 1, so "yes" and 2 also
    // keep "t4" and "t5" from being written.
    for (const auto& c : cases) {
        import(QStringLiteral("{\"property\": %1}").arg(QLatin1String(c.property)).toUtf8().constData());
        EXPECT_EQ(defaultsValue("sTimeStamp"), c.timeStamp) << c.property;
        EXPECT_EQ(defaultsValue("iIsReferralEnabled"), c.referral) << c.property;
    }
}

TEST_F(CatalogueImportTest, WithoutAContextNothingIsWritten) {
    // An empty weak pointer gives a writer whose context can no longer be reached, as after the
    // store is gone.
    DataBaseManagar closed{std::weak_ptr<ObjectContext>()};
    importCatalogue(closed, catalogue(R"({"mixpanel_event": ["A"], "property": {"sTimeStamp": "t"}})"));
    // Neither key needs a row in the store, and still nothing is written: without a context the
    // defaults must not run ahead of a catalogue that was not stored.
    EXPECT_FALSE(UserDefaults::standard().contains("mixpanel_events"));
    EXPECT_FALSE(UserDefaults::standard().contains("sTimeStamp"));
}

} // namespace
