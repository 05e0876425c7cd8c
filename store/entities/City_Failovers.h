#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// Pairs a city with a failover host (Failovers.failover_id).
// Identity attribute: city_failover_id.
class City_Failovers final : public ManagedObject {
public:
    struct Attr {
        enum : int { city_failover_id, city_id, failover_id, is_deleted, is_updated };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    qint16 city_failover_id() const { return int16At(Attr::city_failover_id); }
    void set_city_failover_id(qint16 value) { setInt16At(Attr::city_failover_id, value); }
    qint16 city_id() const { return int16At(Attr::city_id); }
    void set_city_id(qint16 value) { setInt16At(Attr::city_id, value); }
    qint16 failover_id() const { return int16At(Attr::failover_id); }
    void set_failover_id(qint16 value) { setInt16At(Attr::failover_id, value); }
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }
};
