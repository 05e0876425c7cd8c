#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

class Countries;
class Purposes;

// A channel of a purpose.
// Identity attribute: channels_id.
class Channels final : public ManagedObject {
public:
    struct Attr {
        enum : int {
            channels_id,
            channels_title,
            channels_recommend_protocol,
            purpose_id,
            status,
            is_deleted,
            is_updated
        };
    };
    struct Rel {
        enum : int { countries, purposes };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    qint16 channels_id() const { return int16At(Attr::channels_id); }
    void set_channels_id(qint16 value) { setInt16At(Attr::channels_id, value); }
    std::optional<QString> channels_title() const { return textAt(Attr::channels_title); }
    void set_channels_title(const std::optional<QString>& value) { setTextAt(Attr::channels_title, value); }
    // A text, unlike the purpose's number.
    std::optional<QString> channels_recommend_protocol() const {
        return textAt(Attr::channels_recommend_protocol);
    }
    void set_channels_recommend_protocol(const std::optional<QString>& value) {
        setTextAt(Attr::channels_recommend_protocol, value);
    }
    // Id of its purpose.
    qint16 purpose_id() const { return int16At(Attr::purpose_id); }
    void set_purpose_id(qint16 value) { setInt16At(Attr::purpose_id, value); }
    qint16 status() const { return int16At(Attr::status); }
    void set_status(qint16 value) { setInt16At(Attr::status, value); }
    // 1: the row is removed by the purge at the end of an import.
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }

    std::shared_ptr<Countries> countries() const;
    void set_countries(const std::shared_ptr<Countries>& value);

    std::shared_ptr<Purposes> purposes() const;
    void set_purposes(const std::shared_ptr<Purposes>& value);
};
