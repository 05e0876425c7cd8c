#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

class Cities;
class Data_Centers;
class Purposes;

// The attributes of Countries, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define COUNTRIES_ATTRIBUTES(X)                                                                              \
    /* Catalogue id. */                                                                                      \
    X(country_id, Int16)                                                                                     \
    /* Display name; sort key of every country list. */                                                      \
    X(country_name, ListedName)                                                                              \
    /* ISO code; picks the flag shown with the country and its cities. */                                    \
    X(country_iso_code, Identifier)                                                                          \
    /* The country's name for the VPN SDK. */                                                                \
    X(slug, Identifier)                                                                                      \
    /* The location is virtual. */                                                                           \
    X(is_virtual, Bool)                                                                                      \
    X(country_latitude, Float)                                                                               \
    X(country_longitude, Float)                                                                              \
    X(status, Int16)                                                                                         \
    /* 1: the row is removed by the purge at the end of an import. */                                        \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// A country where the service has servers.
// Identity attribute: country_id.
class Countries final : public ManagedObject {
public:
    struct Attr {
        enum : int { COUNTRIES_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };
    struct Rel {
        enum : int { cities, datacenters, purposes };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    COUNTRIES_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)

    // The cities of the country (inverse of Cities.country).
    QList<std::shared_ptr<Cities>> cities() const;
    void set_cities(const QList<std::shared_ptr<Cities>>& value);

    QList<std::shared_ptr<Data_Centers>> datacenters() const;
    void set_datacenters(const QList<std::shared_ptr<Data_Centers>>& value);
    // The same by the data centres' row keys (ManagedObject::setToManyRowKeysAt).
    void set_datacenter_row_keys(std::vector<qint64> rowKeys);

    QList<std::shared_ptr<Purposes>> purposes() const;
    void set_purposes(const QList<std::shared_ptr<Purposes>>& value);
};
