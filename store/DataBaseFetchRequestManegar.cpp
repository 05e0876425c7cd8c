/*
 * Answers catalogue queries by joining entities in memory. A query that follows a link first
 * collects ids from the join rows into sets, combines these by union or intersection, and then
 * fetches the target rows whose id is in the result, sorted where an order is promised. Queries
 * that start from given ids, or want every row, go straight to that last fetch. The object's only
 * state is a reference to the DataBaseManagar, so no query depends on an earlier one.
 */
#include "DataBaseFetchRequestManegar.h"

#include "DataBaseManagar.h"
#include "store/entities/Advance_Features.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "store/entities/Country_Advance_Feature.h"
#include "store/entities/External_Links.h"
#include "store/entities/Failovers.h"
#include "store/entities/HelpContent.h"
#include "store/entities/Protocols.h"
#include "store/entities/Proxy_Channel.h"
#include "store/entities/Proxy_Channel_Failover.h"
#include "store/entities/Purposes.h"

namespace {

SortDescriptor ascending(const char* key) {
    return SortDescriptor{QString::fromLatin1(key), true};
}

} // namespace

// The argument is evaluated before the instance is constructed, so the DataBaseManagar is complete
// first and, being a static too, is destroyed later than the object that refers to it.
DataBaseFetchRequestManegar& DataBaseFetchRequestManegar::shared() {
    static DataBaseFetchRequestManegar instance(DataBaseManagar::shared());
    return instance;
}

// Only the reference is kept, so the store must outlive this object.
DataBaseFetchRequestManegar::DataBaseFetchRequestManegar(const DataBaseManagar& store)
    : m_store(store) {}

// The ids come back as a set, so that several join rows for one id count once and callers can
// unite or intersect the results directly.
QSet<qint16> DataBaseFetchRequestManegar::joinIds(const QString& entity, const QString& matchAttribute,
                                                  qint64 value, const QString& idAttribute) const {
    QSet<qint16> ids;
    for (const auto& row : m_store.fetchRecords(entity, Predicate::equal(matchAttribute, value))) {
        // Ids are 16 bits wide throughout the catalogue, hence the narrowing. A value that
        // QVariant cannot turn into a number gives 0.
        ids.insert(qint16(row->value(idAttribute).toInt()));
    }
    return ids;
}

QList<std::shared_ptr<Countries>>
DataBaseFetchRequestManegar::countriesByName(const QSet<qint16>& countryIds) const {
    return m_store.fetchObjects<Countries>(Predicate::in(QStringLiteral("country_id"), countryIds),
                                           ascending("country_name"));
}

QList<std::shared_ptr<Countries>> DataBaseFetchRequestManegar::countriesForProtocol(int protocolId) const {
    return countriesByName(joinIds(QStringLiteral("Country_Protocols"), QStringLiteral("protocol_id"),
                                   protocolId, QStringLiteral("country_id")));
}

QList<std::shared_ptr<Countries>>
DataBaseFetchRequestManegar::countriesWithIds(const QList<qint16>& countryIds) const {
    return m_store.fetchObjects<Countries>(Predicate::in(QStringLiteral("country_id"), countryIds),
                                           ascending("country_name"));
}

QList<std::shared_ptr<Cities>>
DataBaseFetchRequestManegar::citiesWithIds(const QList<qint16>& cityIds) const {
    return m_store.fetchObjects<Cities>(Predicate::in(QStringLiteral("city_id"), cityIds),
                                        ascending("city_name"));
}

// The order of countryIds has no influence on the result: for 7, 3 the cities of country 3 come
// first.
QList<std::shared_ptr<Cities>>
DataBaseFetchRequestManegar::citiesOfCountries(const QList<qint16>& countryIds) const {
    // The sort is stable over rows in store order, so each country's cities keep that order.
    return m_store.fetchObjects<Cities>(Predicate::in(QStringLiteral("country_id"), countryIds),
                                        ascending("country_id"));
}

// Intersects the two links before looking at features. With protocol countries 1, 2, 3 and purpose
// countries 2, 3, 4, both becomes 2, 3; if only country 3 has a feature for the purpose,
// featureOnly leaves just 3.
QList<std::shared_ptr<Countries>>
DataBaseFetchRequestManegar::countriesForProtocol(int protocolId, int purposeId, bool featureOnly) const {
    const QSet<qint16> withProtocol =
        joinIds(QStringLiteral("Country_Protocols"), QStringLiteral("protocol_id"), protocolId,
                QStringLiteral("country_id"));
    QSet<qint16> both = joinIds(QStringLiteral("Country_Purposes"), QStringLiteral("purpose_id"), purposeId,
                                QStringLiteral("country_id"));
    both.intersect(withProtocol);
    if (featureOnly) {
        // The set's arbitrary order does no harm here, since featureCountries() makes a set of the
        // list again and sorts its answer by name.
        return featureCountries(QList<qint16>(both.begin(), both.end()), purposeId);
    }
    return countriesByName(both);
}

// Reads the whole join entity and filters it here by purpose. A country with several features for
// the purpose enters the set once, and the intersection then drops countries the caller did not
// list.
QList<std::shared_ptr<Countries>>
DataBaseFetchRequestManegar::featureCountries(const QList<qint16>& countryIds, int purposeId) const {
    QSet<qint16> withFeature;
    for (const auto& row : m_store.fetchObjects<Country_Advance_Feature>()) {
        if (row->purpose_id() == purposeId) {
            withFeature.insert(row->country_id());
        }
    }
    QSet<qint16> countries(countryIds.begin(), countryIds.end());
    countries.intersect(withFeature);
    return countriesByName(countries);
}

// A feature linked to the country for two purposes has two join rows but is collected once. The
// final fetch passes no sort, which leaves the features in store order.
QList<std::shared_ptr<Advance_Features>>
DataBaseFetchRequestManegar::advanceFeaturesOfCountry(qint16 countryId) const {
    QSet<qint16> features;
    for (const auto& row : m_store.fetchObjects<Country_Advance_Feature>()) {
        if (row->country_id() == countryId) {
            features.insert(row->advance_feature_id());
        }
    }
    return m_store.fetchObjects<Advance_Features>(
        Predicate::in(QStringLiteral("advance_feature_id"), features));
}

// The three alternatives are united first and the country is applied last, because it is the one
// link a host must have. With protocol hosts 1, 2, purpose hosts 3, no feature hosts and country
// hosts 2, 3, 9, the answer is 2 and 3; host 9, tied to the country alone, drops out.
QList<std::shared_ptr<Failovers>> DataBaseFetchRequestManegar::failovers(qint16 countryId, int protocolId,
                                                                         qint16 purposeId,
                                                                         qint16 advanceFeatureId) const {
    const QString failoverId = QStringLiteral("failover_id");
    QSet<qint16> hosts =
        joinIds(QStringLiteral("Protocol_Failovers"), QStringLiteral("protocol_id"), protocolId, failoverId);
    hosts.unite(
        joinIds(QStringLiteral("Purpose_Failovers"), QStringLiteral("purpose_id"), purposeId, failoverId));
    // An id of 0 is looked up like any other, so an absent part adds nothing as long as no join
    // row carries 0.
    hosts.unite(joinIds(QStringLiteral("Advance_Feature_Failovers"), QStringLiteral("advance_feature_id"),
                        advanceFeatureId, failoverId));
    hosts.intersect(
        joinIds(QStringLiteral("Country_Failovers"), QStringLiteral("country_id"), countryId, failoverId));
    return m_store.fetchObjects<Failovers>(Predicate::in(failoverId, hosts), ascending("failover"));
}

// Both links are read from the same relation entity but as separate sets, so the protocol and the
// channel may be matched by different relation rows of one host.
QList<std::shared_ptr<Proxy_Channel_Failover>>
DataBaseFetchRequestManegar::channelFailovers(int protocolId, qint16 channelId) const {
    const QString relation = QStringLiteral("Proxy_Channel_Failover_Relation");
    const QString failoverId = QStringLiteral("failover_id");
    QSet<qint16> hosts = joinIds(relation, QStringLiteral("protocol_id"), protocolId, failoverId);
    hosts.intersect(joinIds(relation, QStringLiteral("channel_id"), channelId, failoverId));
    return m_store.fetchObjects<Proxy_Channel_Failover>(Predicate::in(failoverId, hosts));
}

QList<std::shared_ptr<Proxy_Channel>>
DataBaseFetchRequestManegar::proxyChannelsWithIds(const QList<qint16>& channelIds) const {
    return m_store.fetchRecords<Proxy_Channel>(Proxy_Channel::entityName(),
                                               Predicate::in(QStringLiteral("channel_id"), channelIds),
                                               ascending("channel_order"));
}

QList<std::shared_ptr<Protocols>> DataBaseFetchRequestManegar::allProtocols() const {
    return m_store.fetchObjects<Protocols>();
}

QList<std::shared_ptr<Purposes>> DataBaseFetchRequestManegar::allPurposes() const {
    return m_store.fetchObjects<Purposes>();
}

QList<std::shared_ptr<Proxy_Channel>> DataBaseFetchRequestManegar::allProxyChannels() const {
    return m_store.fetchObjects<Proxy_Channel>();
}

// There is at most one row because DataBaseManagar::saveExternalLinks() writes to the first stored
// row and inserts one only when none exists.
QList<std::shared_ptr<External_Links>> DataBaseFetchRequestManegar::externalLinks() const {
    return m_store.fetchObjects<External_Links>();
}

QList<std::shared_ptr<HelpContent>> DataBaseFetchRequestManegar::helpContents() const {
    // std::nullopt stands in the predicate's place, so every article is fetched and only the sort
    // applies.
    return m_store.fetchObjects<HelpContent>(std::nullopt, ascending("sort_order"));
}
