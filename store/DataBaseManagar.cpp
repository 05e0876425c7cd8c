#include "DataBaseManagar.h"

#include "CatalogueRowSaver.h"
#include "CatalogueRowTable.h"
#include "FetchRequest.h"
#include "ObjectContext.h"
#include "ObjectStoreStack.h"
#include "SqliteStatement.h"
#include "api/ReplyValue.h"
#include "api/services/Help.h"
#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"
#include "store/StoreLog.h"
#include "store/entities/Advance_Features.h"
#include "store/entities/Channels.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "store/entities/Country_Advance_Feature.h"
#include "store/entities/Country_Purposes.h"
#include "store/entities/Data_Centers.h"
#include "store/entities/External_Links.h"
#include "store/entities/HelpContent.h"
#include "store/entities/Purposes.h"

#include <QDebug>
#include <QHash>
#include <QSet>

// The state of one run of saveCatalogue.
struct CatalogueImportRun {
    bool givenUp = false;                         // the store failed: the import is rolled back
    QList<std::pair<QString, QVariant>> defaults; // written once the import is committed
    // The row objects the import has met. Held while a link pass may read them again, so that each
    // row is read from the store once per import: later fetches of the same rows answer these objects.
    std::vector<std::vector<std::shared_ptr<ManagedObject>>> rows;
    bool holdsRows = true; // false once no link pass is left to read the rows of later keys
};

namespace {

// Below this many rows, a first import writes a table with its indexes in place (see saveRows).
constexpr qsizetype rowsWorthDroppingIndexes = 250;

// The rows grouped by one id, each group in input order: the same lists as one filterMatchingId per
// id, in one pass over the rows.
template <class Row>
QHash<qint16, QList<std::shared_ptr<Row>>> groupById(const QList<std::shared_ptr<Row>>& rows,
                                                     qint16 (Row::*key)() const) {
    QHash<qint16, QList<std::shared_ptr<Row>>> groups;
    for (const auto& row : rows) {
        groups[((*row).*key)()].append(row);
    }
    return groups;
}

template <class Row> QSet<qint16> idsOf(const QList<std::shared_ptr<Row>>& rows, qint16 (Row::*key)() const) {
    QSet<qint16> ids;
    for (const auto& row : rows) {
        ids.insert(((*row).*key)());
    }
    return ids;
}

bool isDeletingRow(const CatalogueRow& row) {
    const auto mark = row.valueOf(QStringLiteral("is_deleted"));
    return mark && mark->toInt() == 1;
}

// "property" is written all or nothing: "sTimeStamp" must be text, and "iIsReferralEnabled", when
// present, a Boolean.
bool isUsableProperty(const QVariantMap& property) {
    if (!ReplyValue::opaqueText(property.value(QStringLiteral("sTimeStamp")))) {
        return false;
    }
    const auto referral = property.constFind(QStringLiteral("iIsReferralEnabled"));
    return referral == property.cend() || ReplyValue::boolean(*referral).has_value();
}

} // namespace

DataBaseManagar& DataBaseManagar::shared() {
    static DataBaseManagar instance([] {
        ObjectStoreStack* stack = ObjectStoreStack::application();
        if (!stack) {
            qCDebug(lcStore).noquote()
                << QStringLiteral("The catalogue store was used before the application delegate "
                                  "existed; it has no context.");
            return std::weak_ptr<ObjectContext>();
        }
        return stack->sharedContext();
    }());
    return instance;
}

DataBaseManagar::DataBaseManagar(std::weak_ptr<ObjectContext> context)
    : m_context(std::move(context)) {}

DataBaseManagar::~DataBaseManagar() = default;
DataBaseManagar::DataBaseManagar(DataBaseManagar&&) noexcept = default;
DataBaseManagar& DataBaseManagar::operator=(DataBaseManagar&&) noexcept = default;

ObjectContext* DataBaseManagar::context() const {
    return m_context.lock().get();
}

QList<SortDescriptor> DataBaseManagar::sortList(const std::optional<SortDescriptor>& sortDescriptor,
                                                const std::optional<QList<SortDescriptor>>& sortDescriptors) {
    if (sortDescriptors) {
        return *sortDescriptors; // a given list wins, even an empty one
    }
    if (sortDescriptor) {
        return {*sortDescriptor};
    }
    return {};
}

void DataBaseManagar::reportWrongClass(const QString& entityName, const QString& className) {
    qCDebug(lcStore).noquote()
        << QStringLiteral("A fetch of %1 asked for rows of %2.").arg(entityName, className);
}

QList<std::shared_ptr<ManagedObject>>
DataBaseManagar::fetch(const QString& entityName, const std::optional<Predicate>& predicate,
                       const QList<SortDescriptor>& sortDescriptors) const {
    const std::shared_ptr<ObjectContext> context = m_context.lock();
    if (!context) {
        return {};
    }
    StoreError error;
    auto objects = context->execute(FetchRequest{entityName, predicate, sortDescriptors}, &error);
    if (!objects) {
        qCDebug(lcStore).noquote()
            << QStringLiteral("A fetch of %1 failed: %2").arg(entityName, error.localizedDescription);
        return {};
    }
    return *objects;
}

// The catalogue import --------------------------------------------------------------------------------

void DataBaseManagar::saveCatalogue(const QVariantMap& catalogue) {
    const std::shared_ptr<ObjectContext> context = m_context.lock();
    if (!context) {
        qCDebug(lcStore).noquote() << QStringLiteral(
            "Catalogue import: the store is not open; nothing is imported.");
        return;
    }
    if (m_import) {
        return; // an import never starts inside another
    }
    StoreError error;
    // No stored key is checked here: the keys an older rule made were made again when the store was
    // opened (SchemaMigration).
    if (!context->beginTransaction(&error)) {
        qCDebug(lcStore).noquote()
            << QStringLiteral("Catalogue import: the store cannot begin the import (%1); nothing is "
                              "imported.")
                   .arg(error.description());
        return;
    }
    m_import = std::make_unique<CatalogueImportRun>();

    auto valueOf = [&catalogue](const char* key, QMetaType::Type kind, const char* kindName) {
        std::optional<QVariant> value;
        const auto found = catalogue.constFind(QLatin1String(key));
        if (found == catalogue.cend()) {
            return value;
        }
        if (found->typeId() != kind) {
            qCDebug(lcStore).noquote() << QStringLiteral("Catalogue import: \"%1\" is not %2; skipped.")
                                              .arg(QLatin1String(key), QLatin1String(kindName));
            return value;
        }
        value = *found;
        return value;
    };
    auto array = [&valueOf](const char* key) {
        const auto value = valueOf(key, QMetaType::QVariantList, "an array");
        return value ? std::optional<QVariantList>(value->toList()) : std::nullopt;
    };
    auto object = [&valueOf](const char* key) {
        const auto value = valueOf(key, QMetaType::QVariantMap, "an object");
        return value ? std::optional<QVariantMap>(value->toMap()) : std::nullopt;
    };

    if (const auto rows = array("purpose")) {
        savePurposes(*rows);
    }
    if (const auto rows = array("country")) {
        saveCountries(*rows);
    }
    if (const auto rows = array("city")) {
        saveCities(*rows);
        linkCountriesCitiesAndDataCenters();
    }
    if (const auto rows = array("protocol")) {
        saveProtocols(*rows);
    }
    if (const auto rows = array("channel")) {
        saveChannels(*rows);
    }
    if (const auto rows = array("country_purpose")) {
        saveCountryPurposes(*rows);
        linkPurposesAndAdvanceFeatures();
    }
    // No pass below reads the rows of the keys that follow again (the purge reads only the rows
    // marked deleted), so each key's row objects go as soon as the key is saved, while they are still
    // in the processor's cache, instead of all together at the end.
    m_import->holdsRows = false;
    if (const auto rows = array("data_center")) {
        saveDataCenters(*rows);
    }
    if (const auto rows = array("city_protocol")) {
        saveCityProtocols(*rows);
    }
    if (const auto rows = array("country_channel")) {
        saveCountryChannels(*rows);
    }
    if (const auto rows = array("country_protocol")) {
        saveCountryProtocols(*rows);
    }
    if (const auto links = object("external_link")) {
        saveExternalLinks(*links);
    }
    if (const auto rows = array("advance_feature")) {
        saveAdvanceFeatures(*rows);
    }
    if (const auto rows = array("country_advance_feature")) {
        saveCountryAdvanceFeatures(*rows);
    }
    if (const auto events = array("mixpanel_event")) {
        saveMixpanelEvents(*events);
    }
    if (const auto rows = array("channels")) {
        saveProxyChannels(*rows);
    }
    if (const auto rows = array("channels_protocol")) {
        saveChannelFailoverRelations(*rows);
    }
    if (const auto rows = array("failovers")) {
        saveFailovers(*rows);
    }
    if (const auto rows = array("avf_failovers")) {
        saveAdvanceFeatureFailovers(*rows);
    }
    if (const auto property = object("property")) {
        saveTimeStamp(*property);
        saveReferralSetting(*property);
    }
    deleteRemovedRecords();

    const std::unique_ptr<CatalogueImportRun> run = std::move(m_import);
    run->rows.clear(); // a rollback reloads every live object: only those that others hold
    if (run->givenUp) {
        context->rollbackTransaction();
        qCDebug(lcStore).noquote() << QStringLiteral(
            "Catalogue import: given up; the stored catalogue is unchanged.");
        return;
    }
    if (!context->commitTransaction(&error)) {
        if (context->hasPersistentStore()) {
            context->rollbackTransaction();
            qCDebug(lcStore).noquote()
                << QStringLiteral("Catalogue import: the store cannot commit the import (%1); the stored "
                                  "catalogue is unchanged.")
                       .arg(error.description());
            return;
        }
        // A store kept in memory takes the import for the life of the process; nothing reaches a file.
        qCDebug(lcStore).noquote()
            << QStringLiteral("Catalogue import: kept in memory only (%1).").arg(error.description());
    }
    for (const auto& [key, value] : run->defaults) {
        UserDefaults::standard().set(key, value);
    }
    context->releaseMemory(); // the import's rows are let go; only those the screens hold stay
}

void DataBaseManagar::savePurposes(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("purpose")), rows);
}

void DataBaseManagar::saveCountries(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("country")), rows);
}

void DataBaseManagar::saveCities(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("city")), rows);
}

void DataBaseManagar::saveDataCenters(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("data_center")), rows);
}

void DataBaseManagar::saveProtocols(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("protocol")), rows);
}

void DataBaseManagar::saveChannels(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("channel")), rows);
}

void DataBaseManagar::saveCityProtocols(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("city_protocol")), rows);
}

void DataBaseManagar::saveCountryChannels(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("country_channel")), rows);
}

void DataBaseManagar::saveCountryPurposes(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("country_purpose")), rows);
}

void DataBaseManagar::saveCountryProtocols(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("country_protocol")), rows);
}

void DataBaseManagar::saveAdvanceFeatures(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("advance_feature")), rows);
}

void DataBaseManagar::saveCountryAdvanceFeatures(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("country_advance_feature")), rows, isDeletingRow);
}

void DataBaseManagar::saveFailovers(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("failovers")), rows);
}

void DataBaseManagar::saveAdvanceFeatureFailovers(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("avf_failovers")), rows);
}

void DataBaseManagar::saveProxyChannels(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("channels")), rows);
}

void DataBaseManagar::saveChannelFailoverRelations(const QVariantList& rows) {
    saveRows(CatalogueRowTable::forKey(QStringLiteral("channels_protocol")), rows);
}

void DataBaseManagar::saveRows(const CatalogueRowTable& table, const QVariantList& rows,
                               bool (*deletes)(const CatalogueRow& row)) {
    const std::shared_ptr<ObjectContext> context = m_context.lock();
    if (!context || importGivenUp()) {
        return;
    }
    // The rows a link pass reads again are kept as objects; the other keys' stored rows are compared
    // where they are stored, and only those that change become objects.
    const bool keepsRows = m_import && m_import->holdsRows;
    using StoredRows = CatalogueRowSaver::StoredRows;
    CatalogueRowSaver saver(*context, table,
                            keepsRows || deletes ? StoredRows::AsObjects : StoredRows::Compared);
    if (!saver.isReady()) {
        storeFailed(QStringLiteral("reading %1").arg(table.entity), saver.error());
        return;
    }
    // Into an empty table (a first import), many rows go in before the table's indexes are made: one
    // index build over all rows costs a fraction of updating every index row by row. A couple of hundred
    // rows are cheaper to index as they go in than to drop and remake the indexes for (each schema
    // change also makes SQLite compile the connection's statements again).
    // Should the store refuse to drop them, the rows are indexed as they go in; the indexes are made
    // again at the end in any case (all of them must exist when the import is committed).
    bool indexesAfterRows = false;
    StoreError error;
    const auto suspendIndexes = [&] {
        indexesAfterRows = m_import && saver.storedRowCount() == 0 && rows.size() >= rowsWorthDroppingIndexes;
        if (indexesAfterRows && !context->suspendIndexes(table.entity, &error)) {
            qCDebug(lcStore).noquote() << QStringLiteral("Catalogue import: %1 keeps its indexes while it is "
                                                         "written (%2).")
                                              .arg(table.entity, error.description());
        }
    };
    // Each row is checked whole before it touches the store, so a key's rows are written with one save
    // into the import's transaction. A save that fails gives the whole import up; savepoints around
    // single rows would guard nothing more and cost about as much again as the import itself.
    if (deletes) {
        suspendIndexes();
        saveRowsThatMayDelete(saver, rows, deletes);
    } else if (keepsRows) {
        suspendIndexes();
        CatalogueRow row; // one buffer for every row of the key
        for (qsizetype index = 0; index < rows.size(); ++index) {
            if (saver.check(rows[index], index, row)) {
                saver.upsert(row);
            }
        }
    } else if (!saver.saveAll(rows, suspendIndexes)) {
        storeFailed(QStringLiteral("reading %1").arg(table.entity), saver.error());
        return;
    }
    saveContext(*context, QStringLiteral("saving the \"%1\" rows").arg(table.key));
    if (indexesAfterRows && !importGivenUp() && !context->resumeIndexes(table.entity, &error)) {
        storeFailed(QStringLiteral("indexing %1").arg(table.entity), error);
    }
    if (keepsRows) {
        m_import->rows.push_back(saver.takeRows());
    }
}

void DataBaseManagar::saveExternalLinks(const QVariantMap& links) {
    const std::shared_ptr<ObjectContext> context = m_context.lock();
    if (!context || importGivenUp()) {
        return;
    }
    // Every field of "external_link" is optional, so the object is never skipped.
    CatalogueRow values;
    CatalogueRowSaver::checkFields(CatalogueRowTable::externalLinkFields(), links,
                                   QStringLiteral("external_link"), std::nullopt, values.writes);
    const std::shared_ptr<ManagedObject> row = fetchOrInsert(External_Links::entityName(), std::nullopt);
    if (!row) {
        return;
    }
    values.applyTo(*row);
    saveContext(*context, QStringLiteral("saving \"external_link\""));
}

void DataBaseManagar::saveMixpanelEvents(const QVariantList& events) {
    for (qsizetype index = 0; index < events.size(); ++index) {
        if (events[index].typeId() != QMetaType::QString) {
            qCDebug(lcStore).noquote()
                << QStringLiteral("Catalogue import: \"mixpanel_event\" skipped: the element at index %1 "
                                  "is not text.")
                       .arg(index);
            return;
        }
    }
    writeDefault(DefaultsKeys::analyticsAllowList.name(), events);
}

void DataBaseManagar::saveTimeStamp(const QVariantMap& property) {
    if (!isUsableProperty(property)) {
        qCDebug(lcStore).noquote() << QStringLiteral(
            "Catalogue import: \"property\" skipped: \"sTimeStamp\" must be text and "
            "\"iIsReferralEnabled\" a Boolean.");
        return;
    }
    writeDefault(DefaultsKeys::catalogueTimeStamp.name(),
                 *ReplyValue::opaqueText(property.value(QStringLiteral("sTimeStamp"))));
}

void DataBaseManagar::saveReferralSetting(const QVariantMap& property) {
    const auto referral = property.constFind(QStringLiteral("iIsReferralEnabled"));
    if (!isUsableProperty(property) || referral == property.cend()) {
        return;
    }
    writeDefault(DefaultsKeys::isReferralEnabled.name(), *ReplyValue::boolean(*referral));
}

std::shared_ptr<ManagedObject> DataBaseManagar::fetchOrInsert(const QString& entityName,
                                                              const std::optional<Predicate>& predicate) {
    const std::shared_ptr<ObjectContext> context = m_context.lock();
    if (!context) {
        return nullptr;
    }
    StoreError error;
    const auto rows = context->execute(FetchRequest{entityName, predicate, {}}, &error);
    if (!rows) {
        storeFailed(QStringLiteral("reading %1").arg(entityName), error);
        return nullptr;
    }
    if (!rows->isEmpty()) {
        return rows->front();
    }
    return context->insertNewObject(entityName);
}

// Link passes and purge -----------------------------------------------------------------------------

template <class T>
std::optional<QList<std::shared_ptr<T>>> DataBaseManagar::fetchAll(ObjectContext& context) {
    StoreError error;
    const auto rows = context.execute(T::fetchRequest(), &error);
    if (!rows) {
        storeFailed(QStringLiteral("reading %1").arg(T::entityName()), error);
        return std::nullopt;
    }
    if (m_import) {
        m_import->rows.emplace_back(rows->cbegin(), rows->cend());
    }
    return rowsAs<T>(*rows);
}

void DataBaseManagar::linkCountriesCitiesAndDataCenters() {
    const std::shared_ptr<ObjectContext> context = m_context.lock();
    if (!context || importGivenUp()) {
        return;
    }
    const auto countries = fetchAll<Countries>(*context);
    const auto cities = countries ? fetchAll<Cities>(*context) : std::nullopt;
    if (!cities) {
        return;
    }
    // The catalogue's largest lists meet here (thousands of data centres for a thousand cities), so
    // each child list is grouped by its parent's id once instead of being scanned for every parent,
    // and the stored sets are read in one query instead of one per parent. The data centres are read
    // for their row keys and parents' ids only: the sets that hold them have no inverse, and no
    // object of theirs is needed.
    QHash<qint16, std::vector<qint64>> centresByCity;
    QHash<qint16, std::vector<qint64>> centresByCountry;
    const EntityDescription& centres = *context->model().entity(Data_Centers::entityName());
    StoreError error;
    const bool read = context->visitRows(
        centres,
        [&](qint64 rowKey, ManagedObject*, const SqliteStatement& row) {
            centresByCity[qint16(row.columnInt64(Data_Centers::Attr::datacenter_city_id + 1))].push_back(
                rowKey);
            centresByCountry[qint16(row.columnInt64(Data_Centers::Attr::datacenter_country_id + 1))]
                .push_back(rowKey);
        },
        &error);
    if (!read) {
        storeFailed(QStringLiteral("reading %1").arg(Data_Centers::entityName()), error);
        return;
    }
    if (!prefetchSets(*context, Cities::entityName())) {
        return;
    }
    for (const auto& city : *cities) {
        city->set_datacenter_row_keys(centresByCity.value(city->city_id()));
    }
    if (!saveContext(*context, QStringLiteral("linking cities and data centres"))) {
        return;
    }
    const auto citiesNow = fetchAll<Cities>(*context);
    if (!citiesNow) {
        return;
    }
    if (!prefetchSets(*context, Countries::entityName())) {
        return;
    }
    const auto citiesByCountry = groupById(*citiesNow, &Cities::country_id);
    for (const auto& country : *countries) {
        country->set_cities(citiesByCountry.value(country->country_id()));
        country->set_datacenter_row_keys(centresByCountry.value(country->country_id()));
    }
}

void DataBaseManagar::linkPurposesAndAdvanceFeatures() {
    const std::shared_ptr<ObjectContext> context = m_context.lock();
    if (!context || importGivenUp()) {
        return;
    }
    const auto purposes = fetchAll<Purposes>(*context);
    const auto countries = purposes ? fetchAll<Countries>(*context) : std::nullopt;
    const auto features = countries ? fetchAll<Advance_Features>(*context) : std::nullopt;
    const auto channels = features ? fetchAll<Channels>(*context) : std::nullopt;
    const auto countryPurposes = channels ? fetchAll<Country_Purposes>(*context) : std::nullopt;
    const auto countryFeatures = countryPurposes ? fetchAll<Country_Advance_Feature>(*context) : std::nullopt;
    if (!countryFeatures || !prefetchSets(*context, Advance_Features::entityName()) ||
        !prefetchSets(*context, Purposes::entityName())) {
        return;
    }
    for (const auto& feature : *features) {
        const auto rows =
            filterMatchingId(*countryFeatures, *feature, &Country_Advance_Feature::advance_feature_id,
                             &Advance_Features::advance_feature_id);
        feature->set_countries(filterByIds(*countries, idsOf(rows, &Country_Advance_Feature::country_id),
                                           &Countries::country_id));
    }
    for (const auto& purpose : *purposes) {
        const auto rows = filterMatchingId(*countryPurposes, *purpose, &Country_Purposes::purpose_id,
                                           &Purposes::purpose_id);
        if (rows.isEmpty()) {
            continue;
        }
        const QSet<qint16> countryIds = idsOf(rows, &Country_Purposes::country_id);
        purpose->set_countries(filterByIds(*countries, countryIds, &Countries::country_id));
        purpose->set_channels(
            filterMatchingId(*channels, *purpose, &Channels::purpose_id, &Purposes::purpose_id));
        const auto featureRows = filterCountryAdvanceFeatures(*countryFeatures, countryIds, *purpose);
        purpose->set_advancefeature(
            filterByIds(*features, idsOf(featureRows, &Country_Advance_Feature::advance_feature_id),
                        &Advance_Features::advance_feature_id));
    }
    saveContext(*context, QStringLiteral("linking purposes and features"));
}

QList<std::shared_ptr<Country_Advance_Feature>>
DataBaseManagar::filterCountryAdvanceFeatures(const QList<std::shared_ptr<Country_Advance_Feature>>& rows,
                                              const QSet<qint16>& countryIds, const Purposes& purpose) {
    QList<std::shared_ptr<Country_Advance_Feature>> matching;
    for (const auto& row : rows) {
        if (countryIds.contains(row->country_id()) && row->purpose_id() == purpose.purpose_id()) {
            matching.append(row);
        }
    }
    return matching;
}

void DataBaseManagar::deleteRemovedRecords() {
    const std::shared_ptr<ObjectContext> context = m_context.lock();
    if (!context || importGivenUp()) {
        return;
    }
    static const char* const purgedEntities[] = {
        "Purposes",         "Countries",        "Cities",
        "Channels",         "Protocols",        "Data_Centers",
        "City_Protocols",   "Advance_Features", "Country_Advance_Feature",
        "Country_Channels", "Country_Purposes", "Country_Protocols",
    };
    const Predicate markedDeleted = Predicate::equal(QStringLiteral("is_deleted"), 1);
    for (const char* entity : purgedEntities) {
        StoreError error;
        const auto rows = context->execute(FetchRequest{QLatin1String(entity), markedDeleted, {}}, &error);
        if (!rows) {
            storeFailed(QStringLiteral("reading %1").arg(QLatin1String(entity)), error);
            return;
        }
        for (const auto& row : *rows) {
            context->deleteObject(row);
        }
    }
}

// Help articles --------------------------------------------------------------------------------------

void DataBaseManagar::saveHelpContents(const QList<Help>& helpContents) {
    const std::shared_ptr<ObjectContext> context = m_context.lock();
    if (!context) {
        return;
    }
    const auto stored = fetchAll<HelpContent>(*context);
    if (!stored) {
        return; // the articles cannot be read: they stay as they are
    }
    for (const auto& article : *stored) {
        context->deleteObject(article);
    }
    if (helpContents.isEmpty()) {
        // Committed with the reply that emptied the list, so that the articles stay gone whatever
        // happens before the next save.
        saveContext(*context, QStringLiteral("removing the help articles"));
        return;
    }
    for (qsizetype index = 0; index < helpContents.size(); ++index) {
        const Help& entry = helpContents[index];
        if (!entry.contentID || !entry.sort_order || !entry.is_deleted || !entry.is_updated) {
            qCDebug(lcStore).noquote()
                << QStringLiteral("Help articles: the entry at index %1 is skipped: it lacks its id, sort "
                                  "order or state.")
                       .arg(index);
            continue;
        }
        const auto row = fetchOrInsert(HelpContent::entityName(),
                                       Predicate::equal(QStringLiteral("contentID"), *entry.contentID));
        if (!row) {
            continue;
        }
        auto& article = static_cast<HelpContent&>(*row);
        article.set_contentID(*entry.contentID);
        article.set_contentTitle(entry.title);
        article.set_contentDescription(entry.help_description);
        article.set_sort_order(*entry.sort_order);
        article.set_is_deleted(*entry.is_deleted);
        article.set_is_updated(*entry.is_updated);
        saveContext(*context, QStringLiteral("saving a help article"));
    }
}

// Store failures and defaults -------------------------------------------------------------------------

void DataBaseManagar::saveRowsThatMayDelete(CatalogueRowSaver& saver, const QVariantList& rows,
                                            bool (*deletes)(const CatalogueRow& row)) {
    // Where one body holds several rows for one id, the later one decides. A deleting row that a later
    // row of its id follows does nothing: applied, it would delete the stored row that the later one
    // then inserts again under a new row key, at every import of the same body.
    std::vector<CatalogueRow> checked;
    checked.reserve(size_t(rows.size()));
    QHash<qint16, size_t> lastOfId;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        CatalogueRow row;
        if (saver.check(rows[index], index, row)) {
            lastOfId.insert(row.id, checked.size());
            checked.push_back(std::move(row));
        }
    }
    for (size_t position = 0; position < checked.size(); ++position) {
        const CatalogueRow& row = checked[position];
        if (!deletes(row)) {
            saver.upsert(row);
        } else if (lastOfId.value(row.id) == position) {
            saver.removeAll(row.id);
        }
    }
}

bool DataBaseManagar::prefetchSets(ObjectContext& context, const QString& entityName) {
    StoreError error;
    if (context.prefetchMembers(entityName, &error)) {
        return true;
    }
    storeFailed(QStringLiteral("reading the sets of %1").arg(entityName), error);
    return false;
}

bool DataBaseManagar::saveContext(ObjectContext& context, const QString& what) {
    StoreError error;
    if (context.save(&error)) {
        return true;
    }
    storeFailed(what, error);
    return false;
}

void DataBaseManagar::storeFailed(const QString& what, const StoreError& error) {
    qCDebug(lcStore).noquote()
        << QStringLiteral("Catalogue store: %1 failed: %2").arg(what, error.description());
    if (m_import) {
        m_import->givenUp = true;
    }
}

bool DataBaseManagar::importGivenUp() const {
    return m_import && m_import->givenUp;
}

void DataBaseManagar::writeDefault(const QString& key, const QVariant& value) {
    if (m_import) {
        m_import->defaults.append({key, value});
    } else {
        UserDefaults::standard().set(key, value);
    }
}
