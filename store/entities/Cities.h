#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

class Countries;
class Data_Centers;
class Protocols;

// A city of a country.
// Identity attribute: city_id.
class Cities final : public ManagedObject {
public:
    struct Attr {
        enum : int { city_id, city_name, country_id, status, is_deleted, is_updated };
    };
    struct Rel {
        enum : int { country, datacenters, protocols };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    // Catalogue id; passed to the VPN SDK when dialling by city.
    qint16 city_id() const { return int16At(Attr::city_id); }
    void set_city_id(qint16 value) { setInt16At(Attr::city_id, value); }
    // Display name; sort key of the city lists.
    std::optional<QString> city_name() const { return textAt(Attr::city_name); }
    void set_city_name(const std::optional<QString>& value) { setTextAt(Attr::city_name, value); }
    // Id of the city's country.
    qint16 country_id() const { return int16At(Attr::country_id); }
    void set_country_id(qint16 value) { setInt16At(Attr::country_id, value); }
    qint16 status() const { return int16At(Attr::status); }
    void set_status(qint16 value) { setInt16At(Attr::status, value); }
    // 1: the row is removed by the purge at the end of an import.
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }

    // The city's country (inverse of Countries.cities).
    std::shared_ptr<Countries> country() const;
    void set_country(const std::shared_ptr<Countries>& value);

    QList<std::shared_ptr<Data_Centers>> datacenters() const;
    void set_datacenters(const QList<std::shared_ptr<Data_Centers>>& value);

    std::shared_ptr<Protocols> protocols() const;
    void set_protocols(const std::shared_ptr<Protocols>& value);
};
