#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// A data centre.
// Identity attribute: datacenter_id.
class Data_Centers final : public ManagedObject {
public:
    struct Attr {
        enum : int {
            datacenter_id,
            datacenter_name,
            datacenter_country_id,
            datacenter_city_id,
            datacenter_host_name,
            datacenter_ping_ip_address,
            status,
            is_deleted,
            is_updated
        };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    qint16 datacenter_id() const { return int16At(Attr::datacenter_id); }
    void set_datacenter_id(qint16 value) { setInt16At(Attr::datacenter_id, value); }
    std::optional<QString> datacenter_name() const { return textAt(Attr::datacenter_name); }
    void set_datacenter_name(const std::optional<QString>& value) { setTextAt(Attr::datacenter_name, value); }
    // Id of its country.
    qint16 datacenter_country_id() const { return int16At(Attr::datacenter_country_id); }
    void set_datacenter_country_id(qint16 value) { setInt16At(Attr::datacenter_country_id, value); }
    // Id of its city.
    qint16 datacenter_city_id() const { return int16At(Attr::datacenter_city_id); }
    void set_datacenter_city_id(qint16 value) { setInt16At(Attr::datacenter_city_id, value); }
    std::optional<QString> datacenter_host_name() const { return textAt(Attr::datacenter_host_name); }
    void set_datacenter_host_name(const std::optional<QString>& value) {
        setTextAt(Attr::datacenter_host_name, value);
    }
    std::optional<QString> datacenter_ping_ip_address() const {
        return textAt(Attr::datacenter_ping_ip_address);
    }
    void set_datacenter_ping_ip_address(const std::optional<QString>& value) {
        setTextAt(Attr::datacenter_ping_ip_address, value);
    }
    qint16 status() const { return int16At(Attr::status); }
    void set_status(qint16 value) { setInt16At(Attr::status, value); }
    // 1: the row is removed by the purge at the end of an import.
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }
};
