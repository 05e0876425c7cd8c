#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// A failover host for a streaming channel.
// Identity attribute: failover_id.
class Proxy_Channel_Failover final : public ManagedObject {
public:
    struct Attr {
        enum : int { failover_id, failover, is_deleted, is_updated };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    qint16 failover_id() const { return int16At(Attr::failover_id); }
    void set_failover_id(qint16 value) { setInt16At(Attr::failover_id, value); }
    // The host name or address to dial.
    std::optional<QString> failover() const { return textAt(Attr::failover); }
    void set_failover(const std::optional<QString>& value) { setTextAt(Attr::failover, value); }
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }
};
