#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// Pairs a country with a failover host (Failovers.failover_id).
// Identity attribute: country_failover_id.
class Country_Failovers final : public ManagedObject {
public:
    struct Attr {
        enum : int { country_failover_id, country_id, failover_id, is_deleted, is_updated };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    qint16 country_failover_id() const { return int16At(Attr::country_failover_id); }
    void set_country_failover_id(qint16 value) { setInt16At(Attr::country_failover_id, value); }
    qint16 country_id() const { return int16At(Attr::country_id); }
    void set_country_id(qint16 value) { setInt16At(Attr::country_id, value); }
    qint16 failover_id() const { return int16At(Attr::failover_id); }
    void set_failover_id(qint16 value) { setInt16At(Attr::failover_id, value); }
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }
};
