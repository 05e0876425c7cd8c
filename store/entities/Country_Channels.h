#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// Pairs a country with a purpose channel (Channels.channels_id).
// Identity attribute: country_channels_id.
class Country_Channels final : public ManagedObject {
public:
    struct Attr {
        enum : int {
            country_channels_id,
            country_id,
            channel_id,
            purpose_id,
            status,
            is_deleted,
            is_updated
        };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    qint16 country_channels_id() const { return int16At(Attr::country_channels_id); }
    void set_country_channels_id(qint16 value) { setInt16At(Attr::country_channels_id, value); }
    qint16 country_id() const { return int16At(Attr::country_id); }
    void set_country_id(qint16 value) { setInt16At(Attr::country_id, value); }
    qint16 channel_id() const { return int16At(Attr::channel_id); }
    void set_channel_id(qint16 value) { setInt16At(Attr::channel_id, value); }
    qint16 purpose_id() const { return int16At(Attr::purpose_id); }
    void set_purpose_id(qint16 value) { setInt16At(Attr::purpose_id, value); }
    qint16 status() const { return int16At(Attr::status); }
    void set_status(qint16 value) { setInt16At(Attr::status, value); }
    // 1: the row is removed by the purge at the end of an import.
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }
};
