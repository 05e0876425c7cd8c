#pragma once

#include "ManagedObject.h"
#include "Predicate.h"
#include "SortDescriptor.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <type_traits>

class CatalogueRowSaver;
class Country_Advance_Feature;
class Help;
class ObjectContext;
class Purposes;
struct CatalogueImportRun;
struct CatalogueRow;
struct CatalogueRowTable;
struct StoreError;

// The catalogue store's writer and owner of its context, and the store's one read primitive: the
// generic fetch that the writer and the query layer use for every entity they read.
//
// The catalogue import (saveCatalogue) is an incremental upsert by id: each top-level key of the
// catalogue has its saver, which writes the key's rows in array order; two link passes rebuild the
// relationships at fixed points, and a purge removes the rows that arrive marked deleted. The whole
// import is one transaction of the store, committed once at its end: a failure of the store part-way
// (or a crash) leaves the previous catalogue as it was. Bad input never stops an import: a key of
// the wrong kind, or a row that fails its check, is skipped with one debug line naming the key (and
// the row's index) and the rest goes on. Main thread only.
class DataBaseManagar {
public:
    // The application's instance, made on first use with the context of the application delegate's
    // object store (which must exist by then); kept until the process ends.
    static DataBaseManagar& shared();

    explicit DataBaseManagar(std::weak_ptr<ObjectContext> context);
    virtual ~DataBaseManagar();
    DataBaseManagar(DataBaseManagar&&) noexcept;
    DataBaseManagar& operator=(DataBaseManagar&&) noexcept;

    // None when the store could not be set up.
    ObjectContext* context() const;

    // The rows of the entity named, as objects of T (ManagedObject for any entity): those matching the
    // predicate when one is given; sorted by sortDescriptors when given (an empty list does not sort),
    // else by sortDescriptor when given, else in insertion order. Empty when there is no context, when
    // T is not the entity's class, or when the fetch fails.
    template <class T = ManagedObject>
    QList<std::shared_ptr<T>>
    fetchRecords(const QString& entityName, const std::optional<Predicate>& predicate = std::nullopt,
                 const std::optional<SortDescriptor>& sortDescriptor = std::nullopt,
                 const std::optional<QList<SortDescriptor>>& sortDescriptors = std::nullopt) const {
        if constexpr (std::is_same_v<T, ManagedObject>) {
            return fetch(entityName, predicate, sortList(sortDescriptor, sortDescriptors));
        } else {
            if (entityName != T::entityName()) {
                reportWrongClass(entityName, T::entityName());
                return {};
            }
            return rowsAs<T>(fetch(entityName, predicate, sortList(sortDescriptor, sortDescriptors)));
        }
    }

    // The same fetch for T's own entity.
    template <class T>
    QList<std::shared_ptr<T>>
    fetchObjects(const std::optional<Predicate>& predicate = std::nullopt,
                 const std::optional<SortDescriptor>& sortDescriptor = std::nullopt,
                 const std::optional<QList<SortDescriptor>>& sortDescriptors = std::nullopt) const {
        return fetchRecords<T>(T::entityName(), predicate, sortDescriptor, sortDescriptors);
    }

    // Imports a catalogue object (the body of the catalogue reply, of the static snapshot or of the
    // bundle's catalogue file): its keys in this order, each passed over when absent: "purpose",
    // "country", "city" (then link pass A), "protocol", "channel", "country_purpose" (then link pass
    // B), "data_center", "city_protocol", "country_channel", "country_protocol", "external_link",
    // "advance_feature", "country_advance_feature", "mixpanel_event" (defaults "mixpanel_events"),
    // "channels", "channels_protocol", "failovers", "avf_failovers", "property" ("sTimeStamp",
    // "iIsReferralEnabled"); then the purge. Other keys are ignored. The defaults-store keys are
    // written once the import is committed. Without a context nothing is written at all.
    virtual void saveCatalogue(const QVariantMap& catalogue);
    // Replaces the help articles with the entries, in list order (a later entry with the same id
    // updates the row of the earlier one). An entry without id, sort order, deleted or updated mark
    // is skipped with a debug line. An empty list deletes every article without saving.
    virtual void saveHelpContents(const QList<Help>& helpContents);

    // The savers, one per catalogue key, each given the key's array (saveExternalLinks: its object).
    virtual void savePurposes(const QVariantList& rows);
    virtual void saveCountries(const QVariantList& rows);
    virtual void saveCities(const QVariantList& rows);
    virtual void saveDataCenters(const QVariantList& rows);
    virtual void saveProtocols(const QVariantList& rows);
    virtual void saveChannels(const QVariantList& rows);
    virtual void saveCityProtocols(const QVariantList& rows);
    virtual void saveCountryChannels(const QVariantList& rows);
    virtual void saveCountryPurposes(const QVariantList& rows);
    virtual void saveCountryProtocols(const QVariantList& rows);
    // The single External_Links row: a field that is present sets its attribute to its text (or to no
    // value when it is not text); a field that is absent leaves it.
    virtual void saveExternalLinks(const QVariantMap& links);
    virtual void saveAdvanceFeatures(const QVariantList& rows);
    // A row marked "is_deleted" 1 deletes every stored row with its id instead of being stored, unless
    // a later row of the same id follows it: of the rows of one id, the last decides.
    virtual void saveCountryAdvanceFeatures(const QVariantList& rows);
    virtual void saveFailovers(const QVariantList& rows);
    virtual void saveAdvanceFeatureFailovers(const QVariantList& rows);
    virtual void saveProxyChannels(const QVariantList& rows);
    virtual void saveChannelFailoverRelations(const QVariantList& rows);
    // Deletes the rows marked "is_deleted" 1 of Purposes, Countries, Cities, Channels, Protocols,
    // Data_Centers, City_Protocols, Advance_Features, Country_Advance_Feature, Country_Channels,
    // Country_Purposes and Country_Protocols, in that order. Other entities keep such rows.
    virtual void deleteRemovedRecords();

    // The first row of the entity that the predicate matches (the entity's first row without one),
    // or a new row inserted into the context. Nothing without a context, for an unknown entity or when
    // the store cannot be read (so that a failed read never makes a second row with the same id).
    std::shared_ptr<ManagedObject> fetchOrInsert(const QString& entityName,
                                                 const std::optional<Predicate>& predicate);

    // Link pass A: each city's data centres (by datacenter_city_id), each country's cities (by
    // country_id) and data centres (by datacenter_country_id), from the rows stored at the time.
    void linkCountriesCitiesAndDataCenters();
    // Link pass B: each feature's countries (Country_Advance_Feature); each purpose's countries
    // (Country_Purposes), channels (by purpose_id) and features (Country_Advance_Feature rows of those
    // countries and that purpose). A purpose without Country_Purposes rows keeps its sets.
    void linkPurposesAndAdvanceFeatures();

    // "property": "sTimeStamp" (text, required) to the defaults key "sTimeStamp"; then
    // "iIsReferralEnabled" (Boolean, optional) to "iIsReferralEnabled". When "sTimeStamp" is missing
    // or not text, or "iIsReferralEnabled" is present but not a Boolean, neither key is written.
    void saveTimeStamp(const QVariantMap& property);
    void saveReferralSetting(const QVariantMap& property);

    // The rows whose id (read by elementKey) equals the object's (read by objectKey), in input order.
    template <class Row, class Object>
    static QList<std::shared_ptr<Row>>
    filterMatchingId(const QList<std::shared_ptr<Row>>& rows, const Object& object,
                     qint16 (Row::*elementKey)() const, qint16 (Object::*objectKey)() const) {
        const qint16 id = (object.*objectKey)();
        QList<std::shared_ptr<Row>> matching;
        for (const auto& row : rows) {
            if (((*row).*elementKey)() == id) {
                matching.append(row);
            }
        }
        return matching;
    }
    // The rows whose id (read by key) is one of the ids, in input order.
    template <class Row>
    static QList<std::shared_ptr<Row>> filterByIds(const QList<std::shared_ptr<Row>>& rows,
                                                   const QSet<qint16>& ids, qint16 (Row::*key)() const) {
        QList<std::shared_ptr<Row>> matching;
        for (const auto& row : rows) {
            if (ids.contains(((*row).*key)())) {
                matching.append(row);
            }
        }
        return matching;
    }
    // The Country_Advance_Feature rows of one of the countries and of the purpose, in input order.
    static QList<std::shared_ptr<Country_Advance_Feature>>
    filterCountryAdvanceFeatures(const QList<std::shared_ptr<Country_Advance_Feature>>& rows,
                                 const QSet<qint16>& countryIds, const Purposes& purpose);

private:
    // The rows of one key of the table; deletes(row) picks the rows that delete instead of being
    // stored.
    void saveRows(const CatalogueRowTable& table, const QVariantList& rows,
                  bool (*deletes)(const CatalogueRow& row) = nullptr);
    // The rows of a key some of whose rows delete: of the rows of one id, the last decides whether
    // the id is deleted; a deleting row that a later one follows is passed over.
    void saveRowsThatMayDelete(CatalogueRowSaver& saver, const QVariantList& rows,
                               bool (*deletes)(const CatalogueRow& row));
    // Every row of T, or nothing (and the import given up) when the store cannot be read.
    template <class T> std::optional<QList<std::shared_ptr<T>>> fetchAll(ObjectContext& context);
    // Reads the to-many sets of the entity's live rows at once, before a link pass sets them.
    bool prefetchSets(ObjectContext& context, const QString& entityName);
    // Saves the context: inside an import this writes into the import's transaction.
    bool saveContext(ObjectContext& context, const QString& what);
    // A failure of the store: a debug line, and inside an import the import is given up.
    void storeFailed(const QString& what, const StoreError& error);
    bool importGivenUp() const;
    // A defaults-store value: written at once outside an import, after the commit inside one.
    void writeDefault(const QString& key, const QVariant& value);
    void saveMixpanelEvents(const QVariantList& events);

    static QList<SortDescriptor> sortList(const std::optional<SortDescriptor>& sortDescriptor,
                                          const std::optional<QList<SortDescriptor>>& sortDescriptors);
    static void reportWrongClass(const QString& entityName, const QString& className);
    QList<std::shared_ptr<ManagedObject>> fetch(const QString& entityName,
                                                const std::optional<Predicate>& predicate,
                                                const QList<SortDescriptor>& sortDescriptors) const;

    std::weak_ptr<ObjectContext> m_context;
    std::unique_ptr<CatalogueImportRun> m_import; // while saveCatalogue runs
};
