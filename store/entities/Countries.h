#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

class Cities;
class Data_Centers;
class Purposes;

// A country where the service has servers.
// Identity attribute: country_id.
class Countries final : public ManagedObject {
public:
    struct Attr {
        enum : int {
            country_id,
            country_name,
            country_iso_code,
            slug,
            is_virtual,
            country_latitude,
            country_longitude,
            status,
            is_deleted,
            is_updated
        };
    };
    struct Rel {
        enum : int { cities, datacenters, purposes };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    // Catalogue id.
    qint16 country_id() const { return int16At(Attr::country_id); }
    void set_country_id(qint16 value) { setInt16At(Attr::country_id, value); }
    // Display name; sort key of every country list.
    std::optional<QString> country_name() const { return textAt(Attr::country_name); }
    void set_country_name(const std::optional<QString>& value) { setTextAt(Attr::country_name, value); }
    // ISO code; picks the flag shown with the country and its cities.
    std::optional<QString> country_iso_code() const { return textAt(Attr::country_iso_code); }
    void set_country_iso_code(const std::optional<QString>& value) {
        setTextAt(Attr::country_iso_code, value);
    }
    // The country's name for the VPN SDK.
    std::optional<QString> slug() const { return textAt(Attr::slug); }
    void set_slug(const std::optional<QString>& value) { setTextAt(Attr::slug, value); }
    // The location is virtual.
    bool is_virtual() const { return boolAt(Attr::is_virtual); }
    void set_is_virtual(bool value) { setBoolAt(Attr::is_virtual, value); }
    float country_latitude() const { return floatAt(Attr::country_latitude); }
    void set_country_latitude(float value) { setFloatAt(Attr::country_latitude, value); }
    float country_longitude() const { return floatAt(Attr::country_longitude); }
    void set_country_longitude(float value) { setFloatAt(Attr::country_longitude, value); }
    qint16 status() const { return int16At(Attr::status); }
    void set_status(qint16 value) { setInt16At(Attr::status, value); }
    // 1: the row is removed by the purge at the end of an import.
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }

    // The cities of the country (inverse of Cities.country).
    QList<std::shared_ptr<Cities>> cities() const;
    void set_cities(const QList<std::shared_ptr<Cities>>& value);

    QList<std::shared_ptr<Data_Centers>> datacenters() const;
    void set_datacenters(const QList<std::shared_ptr<Data_Centers>>& value);

    QList<std::shared_ptr<Purposes>> purposes() const;
    void set_purposes(const QList<std::shared_ptr<Purposes>>& value);
};
