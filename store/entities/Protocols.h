#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// A VPN protocol that the SDK can dial.
// Identity attribute: protocol_id.
class Protocols final : public ManagedObject {
public:
    struct Attr {
        enum : int {
            protocol_id,
            protocol_name,
            protocol_number,
            protocol_description,
            slug,
            is_default,
            status,
            is_deleted,
            is_updated
        };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    // Catalogue id.
    qint16 protocol_id() const { return int16At(Attr::protocol_id); }
    void set_protocol_id(qint16 value) { setInt16At(Attr::protocol_id, value); }
    // Display name.
    std::optional<QString> protocol_name() const { return textAt(Attr::protocol_name); }
    void set_protocol_name(const std::optional<QString>& value) { setTextAt(Attr::protocol_name, value); }
    // The protocol's number.
    qint16 protocol_number() const { return int16At(Attr::protocol_number); }
    void set_protocol_number(qint16 value) { setInt16At(Attr::protocol_number, value); }
    // Description shown in the settings.
    std::optional<QString> protocol_description() const { return textAt(Attr::protocol_description); }
    void set_protocol_description(const std::optional<QString>& value) {
        setTextAt(Attr::protocol_description, value);
    }
    // The protocol's name for the VPN SDK.
    std::optional<QString> slug() const { return textAt(Attr::slug); }
    void set_slug(const std::optional<QString>& value) { setTextAt(Attr::slug, value); }
    // 1 marks the catalogue's default protocol.
    qint16 is_default() const { return int16At(Attr::is_default); }
    void set_is_default(qint16 value) { setInt16At(Attr::is_default, value); }
    qint16 status() const { return int16At(Attr::status); }
    void set_status(qint16 value) { setInt16At(Attr::status, value); }
    // 1: the row is removed by the purge at the end of an import.
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }
};
