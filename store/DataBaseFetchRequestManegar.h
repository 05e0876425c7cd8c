#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <memory>

class Advance_Features;
class Cities;
class Countries;
class DataBaseManagar;
class External_Links;
class Failovers;
class HelpContent;
class Protocols;
class Proxy_Channel;
class Proxy_Channel_Failover;
class Purposes;

// The query layer over the catalogue store: every screen and manager that needs catalogue rows asks
// here. Each query reads the store again (nothing is cached) and answers a list, possibly empty; a
// failed fetch counts as no rows. Ids that no row has, and duplicate ids, are ignored: each matching
// row is answered once. Lists "by name" are in name order (NameOrder); "store order" is insertion order.
// Main thread only.
class DataBaseFetchRequestManegar {
public:
    // The application's instance, over DataBaseManagar::shared().
    static DataBaseFetchRequestManegar& shared();

    explicit DataBaseFetchRequestManegar(const DataBaseManagar& store);

    // Countries offered with the protocol (Country_Protocols), by name.
    QList<std::shared_ptr<Countries>> countriesForProtocol(int protocolId) const;
    // Countries whose country_id is in the list, by name.
    QList<std::shared_ptr<Countries>> countriesWithIds(const QList<qint16>& countryIds) const;
    // Cities whose city_id is in the list, by name.
    QList<std::shared_ptr<Cities>> citiesWithIds(const QList<qint16>& cityIds) const;
    // Cities whose country_id is in the list, by country id ascending, each country's cities in store order.
    QList<std::shared_ptr<Cities>> citiesOfCountries(const QList<qint16>& countryIds) const;
    // Countries offered with both the protocol and the purpose (Country_Purposes); with featureOnly,
    // only those that have an advanced feature for the purpose. By name.
    QList<std::shared_ptr<Countries>> countriesForProtocol(int protocolId, int purposeId,
                                                           bool featureOnly) const;
    // Countries of the list that have an advanced feature for the purpose (Country_Advance_Feature), by name.
    QList<std::shared_ptr<Countries>> featureCountries(const QList<qint16>& countryIds, int purposeId) const;
    // Advanced features that the country has, for any purpose, in store order.
    QList<std::shared_ptr<Advance_Features>> advanceFeaturesOfCountry(qint16 countryId) const;
    // Failover hosts linked to the country and to at least one of the protocol, the purpose and the
    // advanced feature; by host name (a host without a name last). 0 stands for an absent part.
    QList<std::shared_ptr<Failovers>> failovers(qint16 countryId, int protocolId, qint16 purposeId,
                                                qint16 advanceFeatureId) const;
    // Channel failover hosts linked to the channel and to the protocol, in store order.
    QList<std::shared_ptr<Proxy_Channel_Failover>> channelFailovers(int protocolId, qint16 channelId) const;
    // Streaming channels whose channel_id is in the list, by channel_order ascending (equal orders in store
    // order).
    QList<std::shared_ptr<Proxy_Channel>> proxyChannelsWithIds(const QList<qint16>& channelIds) const;

    // Every row, in store order.
    QList<std::shared_ptr<Protocols>> allProtocols() const;
    QList<std::shared_ptr<Purposes>> allPurposes() const;
    QList<std::shared_ptr<Proxy_Channel>> allProxyChannels() const;
    // At most one row; callers read the first.
    QList<std::shared_ptr<External_Links>> externalLinks() const;
    // Every help article, by sort_order ascending.
    QList<std::shared_ptr<HelpContent>> helpContents() const;

private:
    // One attribute of the join rows whose match attribute equals the value.
    QSet<qint16> joinIds(const QString& entity, const QString& matchAttribute, qint64 value,
                         const QString& idAttribute) const;
    QList<std::shared_ptr<Countries>> countriesByName(const QSet<qint16>& countryIds) const;

    const DataBaseManagar& m_store;
};
