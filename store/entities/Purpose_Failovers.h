/*
 * Declares a row type whose accessors read and write 16-bit values by position, using the Attr
 * enumerators as indexes into the storage of the base class.
 */
#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// Pairs a purpose with a failover host (Failovers.failover_id).
// Identity attribute: purpose_failover_id.
class Purpose_Failovers final : public ManagedObject {
public:
    // Numbered from 0 in this order, so failover_id is 2; an enumerator inserted in the middle
    // shifts the ones after it.
    struct Attr {
        enum : int { purpose_failover_id, purpose_id, failover_id, is_deleted, is_updated };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    qint16 purpose_failover_id() const { return int16At(Attr::purpose_failover_id); }
    // A wider integer is narrowed to qint16 before it gets here: 40000 would arrive as -25536.
    void set_purpose_failover_id(qint16 value) { setInt16At(Attr::purpose_failover_id, value); }
    qint16 purpose_id() const { return int16At(Attr::purpose_id); }
    void set_purpose_id(qint16 value) { setInt16At(Attr::purpose_id, value); }
    qint16 failover_id() const { return int16At(Attr::failover_id); }
    void set_failover_id(qint16 value) { setInt16At(Attr::failover_id, value); }
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }
};
