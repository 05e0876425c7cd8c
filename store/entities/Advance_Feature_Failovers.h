#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// Pairs an advanced feature with a failover host (Failovers.failover_id).
// Identity attribute: advance_feature_failover_id.
class Advance_Feature_Failovers final : public ManagedObject {
public:
    struct Attr {
        enum : int {
            advance_feature_failover_id,
            advance_feature_id,
            failover_id,
            country_id,
            protocol_id,
            is_deleted,
            is_updated
        };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    qint16 advance_feature_failover_id() const { return int16At(Attr::advance_feature_failover_id); }
    void set_advance_feature_failover_id(qint16 value) {
        setInt16At(Attr::advance_feature_failover_id, value);
    }
    qint16 advance_feature_id() const { return int16At(Attr::advance_feature_id); }
    void set_advance_feature_id(qint16 value) { setInt16At(Attr::advance_feature_id, value); }
    qint16 failover_id() const { return int16At(Attr::failover_id); }
    void set_failover_id(qint16 value) { setInt16At(Attr::failover_id, value); }
    qint16 country_id() const { return int16At(Attr::country_id); }
    void set_country_id(qint16 value) { setInt16At(Attr::country_id, value); }
    qint16 protocol_id() const { return int16At(Attr::protocol_id); }
    void set_protocol_id(qint16 value) { setInt16At(Attr::protocol_id, value); }
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }
};
