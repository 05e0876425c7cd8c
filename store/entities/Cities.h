#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

class Countries;
class Data_Centers;
class Protocols;

// The attributes of Cities, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define CITIES_ATTRIBUTES(X)                                                                                 \
    /* Catalogue id; passed to the VPN SDK when dialling by city. */                                         \
    X(city_id, Int16)                                                                                        \
    /* Display name; sort key of the city lists. */                                                          \
    X(city_name, ListedName)                                                                                 \
    /* Id of the city's country. */                                                                          \
    X(country_id, Int16)                                                                                     \
    X(status, Int16)                                                                                         \
    /* 1: the row is removed by the purge at the end of an import. */                                        \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// A city of a country.
// Identity attribute: city_id.
class Cities final : public ManagedObject {
public:
    struct Attr {
        enum : int { CITIES_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };
    struct Rel {
        enum : int { country, datacenters, protocols };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    CITIES_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)

    // The city's country (inverse of Countries.cities).
    std::shared_ptr<Countries> country() const;
    void set_country(const std::shared_ptr<Countries>& value);

    QList<std::shared_ptr<Data_Centers>> datacenters() const;
    void set_datacenters(const QList<std::shared_ptr<Data_Centers>>& value);
    // The same by the data centres' row keys (ManagedObject::setToManyRowKeysAt).
    void set_datacenter_row_keys(std::vector<qint64> rowKeys);

    std::shared_ptr<Protocols> protocols() const;
    void set_protocols(const std::shared_ptr<Protocols>& value);
};
