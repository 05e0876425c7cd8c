#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// Pairs a city with a protocol.
// Identity attribute: city_protocol_id.
class City_Protocols final : public ManagedObject {
public:
    struct Attr {
        enum : int { city_protocol_id, city_id, protocol_id, status, is_deleted, is_updated };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    qint16 city_protocol_id() const { return int16At(Attr::city_protocol_id); }
    void set_city_protocol_id(qint16 value) { setInt16At(Attr::city_protocol_id, value); }
    qint16 city_id() const { return int16At(Attr::city_id); }
    void set_city_id(qint16 value) { setInt16At(Attr::city_id, value); }
    qint16 protocol_id() const { return int16At(Attr::protocol_id); }
    void set_protocol_id(qint16 value) { setInt16At(Attr::protocol_id, value); }
    qint16 status() const { return int16At(Attr::status); }
    void set_status(qint16 value) { setInt16At(Attr::status, value); }
    // 1: the row is removed by the purge at the end of an import.
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }
};
