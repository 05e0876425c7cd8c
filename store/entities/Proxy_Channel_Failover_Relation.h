#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// Pairs a streaming channel and a protocol with a channel failover host (Proxy_Channel_Failover.failover_id).
// Identity attribute: relation_id.
class Proxy_Channel_Failover_Relation final : public ManagedObject {
public:
    struct Attr {
        enum : int { relation_id, channel_id, protocol_id, failover_id, is_deleted, is_updated };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    qint16 relation_id() const { return int16At(Attr::relation_id); }
    void set_relation_id(qint16 value) { setInt16At(Attr::relation_id, value); }
    qint16 channel_id() const { return int16At(Attr::channel_id); }
    void set_channel_id(qint16 value) { setInt16At(Attr::channel_id, value); }
    qint16 protocol_id() const { return int16At(Attr::protocol_id); }
    void set_protocol_id(qint16 value) { setInt16At(Attr::protocol_id, value); }
    qint16 failover_id() const { return int16At(Attr::failover_id); }
    void set_failover_id(qint16 value) { setInt16At(Attr::failover_id, value); }
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }
};
