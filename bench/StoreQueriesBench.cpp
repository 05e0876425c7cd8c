// tarvo-bench-store: loads the full sample catalogue into a fresh store (rows written directly, not
// through the catalogue import) and times the queries the server screens run on every load.
//
//   tarvo-bench-store [catalogue.json]
//
// Prints the median of many runs for each query, in milliseconds. Goal: each under 2 ms. Then the
// opening of the stored catalogue, and of a store of 10,000 names none of which is in composed form:
// as this version keyed it, and recorded at an older version, whose keys are made again once.
#include "store/DataBaseFetchRequestManegar.h"
#include "store/DataBaseManagar.h"
#include "store/ObjectContext.h"
#include "store/ObjectStoreStack.h"
#include "store/SqliteDatabase.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

// Catalogue key, entity, and the fields whose attribute has another name; every other field is stored
// under its own name.
struct Table {
    const char* key;
    const char* entity;
    std::map<QString, QString> renamed;
};

const std::vector<Table> tables = {
    {"purpose",
     "Purposes",
     {{"id", "purpose_id"},
      {"title", "purpose_title"},
      {"cta", "purpose_cta"},
      {"icon_url", "purpose_icon_url"},
      {"screen_template", "purpose_screen_template"},
      {"description", "purpose_description"},
      {"recommend_protocol", "purpose_recommendedProtocol"}}},
    {"country",
     "Countries",
     {{"id", "country_id"}, {"name", "country_name"}, {"iso_code", "country_iso_code"}}},
    {"city", "Cities", {{"id", "city_id"}}},
    {"protocol",
     "Protocols",
     {{"id", "protocol_id"},
      {"name", "protocol_name"},
      {"number", "protocol_number"},
      {"description", "protocol_description"}}},
    {"channel",
     "Channels",
     {{"id", "channels_id"},
      {"title", "channels_title"},
      {"recommend_protocol", "channels_recommend_protocol"}}},
    {"country_purpose", "Country_Purposes", {{"id", "country_purpose_id"}}},
    {"data_center",
     "Data_Centers",
     {{"id", "datacenter_id"},
      {"name", "datacenter_name"},
      {"country_id", "datacenter_country_id"},
      {"city_id", "datacenter_city_id"},
      {"host_name", "datacenter_host_name"},
      {"ping_ip_address", "datacenter_ping_ip_address"}}},
    {"city_protocol", "City_Protocols", {{"id", "city_protocol_id"}}},
    {"country_channel", "Country_Channels", {{"id", "country_channels_id"}}},
    {"country_protocol", "Country_Protocols", {{"id", "country_protocol_id"}}},
    {"advance_feature",
     "Advance_Features",
     {{"id", "advance_feature_id"}, {"description", "advance_feature_description"}}},
    {"country_advance_feature", "Country_Advance_Feature", {{"id", "country_advance_feature_id"}}},
    {"channels",
     "Proxy_Channel",
     {{"id", "channel_id"},
      {"name", "channel_name"},
      {"icon_url", "channel_icon_url"},
      {"order", "channel_order"}}},
    {"channels_protocol", "Proxy_Channel_Failover_Relation", {{"id", "relation_id"}}},
    {"failovers", "Failovers", {}},
    {"avf_failovers", "Advance_Feature_Failovers", {{"id", "advance_feature_failover_id"}}},
};

double milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Median time of a query over many runs, after a few warm-up runs.
double medianOf(const std::function<void()>& query, int runs = 51) {
    for (int i = 0; i < 3; ++i) {
        query();
    }
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        query();
        times.push_back(milliseconds(std::chrono::steady_clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TARVO_FULL_CATALOGUE);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QJsonObject body =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("body")).toObject();
    if (body.isEmpty()) {
        std::fprintf(stderr, "%s holds no catalogue body\n", qPrintable(path));
        return 1;
    }

    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    ObjectStoreStack stack;
    ObjectContext* context = stack.managedObjectContext();
    if (!context || !context->hasPersistentStore()) {
        std::fprintf(stderr, "cannot open a store in %s\n", qPrintable(home.path()));
        return 1;
    }

    const auto loadStart = std::chrono::steady_clock::now();
    int rows = 0;
    context->beginTransaction();
    for (const Table& table : tables) {
        for (const QJsonValue& value : body.value(QLatin1String(table.key)).toArray()) {
            const QJsonObject fields = value.toObject();
            auto row = context->insertNewObject(QString::fromLatin1(table.entity));
            for (auto field = fields.begin(); field != fields.end(); ++field) {
                const auto renamed = table.renamed.find(field.key());
                row->setValue(renamed == table.renamed.end() ? field.key() : renamed->second,
                              field.value().toVariant());
            }
            ++rows;
        }
    }
    if (!context->commitTransaction()) {
        std::fprintf(stderr, "cannot save the catalogue\n");
        return 1;
    }
    const double loadTime = milliseconds(std::chrono::steady_clock::now() - loadStart);

    DataBaseManagar store(stack.sharedContext());
    DataBaseFetchRequestManegar queries(store);
    QList<qint16> allCountries;
    for (const auto& country : store.fetchObjects<Countries>()) {
        allCountries.append(country->country_id());
    }
    const int protocol = 1;
    const int downloading = 2;

    std::printf("catalogue: %s\n", qPrintable(path));
    std::printf("rows loaded: %d in %.0f ms (one transaction)\n", rows, loadTime);
    std::printf("answers: %lld countries for protocol %d, %lld cities of %lld countries, %lld countries with "
                "features for purpose %d\n",
                qlonglong(queries.countriesForProtocol(protocol).size()), protocol,
                qlonglong(queries.citiesOfCountries(allCountries).size()), qlonglong(allCountries.size()),
                qlonglong(queries.countriesForProtocol(protocol, downloading, true).size()), downloading);
    std::printf("median of 51 runs, ms (fresh row objects | row objects still held by the caller):\n");

    struct Query {
        const char* name;
        std::function<qsizetype()> run;
    };
    const Query measured[] = {
        {"countries for a protocol, name order",
         [&] { return queries.countriesForProtocol(protocol).size(); }},
        {"cities of all countries", [&] { return queries.citiesOfCountries(allCountries).size(); }},
        {"countries for protocol and purpose, features",
         [&] { return queries.countriesForProtocol(protocol, downloading, true).size(); }},
        {"countries for protocol and purpose",
         [&] { return queries.countriesForProtocol(protocol, downloading, false).size(); }},
    };
    for (const Query& query : measured) {
        const double fresh = medianOf([&] { query.run(); });
        // A screen that reloads still holds its previous list: the identity map answers those objects.
        const auto held = queries.citiesOfCountries(allCountries);
        const auto heldCountries = queries.countriesWithIds(allCountries);
        const double warm = medianOf([&] { query.run(); });
        std::printf("  %-48s %7.3f | %7.3f\n", query.name, fresh, warm);
    }

    // Opening the store at launch: the read-only integrity check, the journal set-up and the schema check.
    const double reopen = medianOf(
        [] {
            ObjectStoreStack reopened;
            reopened.managedObjectContext();
        },
        11);
    std::printf("  %-48s %7.3f\n", "opening the stored catalogue", reopen);

    // Opening a store of 10,000 names of a name's length none of which is in composed form (each letter
    // with its accent apart), whose keys this version made: nothing of them is read. Then the same
    // store recorded at the version before search keys, whose keys are made again once, when it is
    // opened (the rows' keys are already right, so this reads and makes every key and writes none).
    QTemporaryDir namesHome;
    qputenv("XDG_DATA_HOME", namesHome.path().toUtf8());
    {
        ObjectStoreStack names;
        ObjectContext& namesContext = *names.managedObjectContext();
        for (int id = 0; id < 10000; ++id) {
            auto row = namesContext.insertNewObject<Countries>();
            row->set_country_id(qint16(id % 30000));
            row->set_country_name(
                OutsideText::admit(QStringLiteral("e\u0301a\u0300").repeated(62) + QString::number(id),
                                   OutsideText::Kind::Name));
        }
        if (!namesContext.save()) {
            std::fprintf(stderr, "cannot save the names\n");
            return 1;
        }
    }
    const double namesReopen = medianOf(
        [] {
            ObjectStoreStack reopened;
            reopened.managedObjectContext();
        },
        11);
    std::vector<double> upgrades;
    const QString namesFile =
        namesHome.path() + QStringLiteral("/Tarvo/") + ObjectStoreStack::storeFileName();
    for (int run = 0; run < 11; ++run) {
        SqliteDatabase::open(namesFile)->execute(QStringLiteral("PRAGMA user_version = 2"));
        const auto start = std::chrono::steady_clock::now();
        ObjectStoreStack reopened;
        reopened.managedObjectContext();
        upgrades.push_back(milliseconds(std::chrono::steady_clock::now() - start));
    }
    std::sort(upgrades.begin(), upgrades.end());
    std::printf("  %-48s %7.3f\n", "opening 10,000 names apart from composed form", namesReopen);
    std::printf("  %-48s %7.3f\n", "the same, keys of an older version made again",
                upgrades[upgrades.size() / 2]);
    return 0;
}
