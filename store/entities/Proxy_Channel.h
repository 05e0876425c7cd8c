#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// A streaming channel.
// Identity attribute: channel_id.
class Proxy_Channel final : public ManagedObject {
public:
    struct Attr {
        enum : int {
            channel_id,
            channel_name,
            channel_url,
            channel_icon_url,
            channel_order,
            category_id,
            category_name,
            status,
            is_deleted,
            is_updated
        };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    // Catalogue id; passed to the VPN SDK when dialling by channel.
    qint16 channel_id() const { return int16At(Attr::channel_id); }
    void set_channel_id(qint16 value) { setInt16At(Attr::channel_id, value); }
    // Display name and search text.
    std::optional<QString> channel_name() const { return textAt(Attr::channel_name); }
    void set_channel_name(const std::optional<QString>& value) { setTextAt(Attr::channel_name, value); }
    // The channel's web address.
    std::optional<QString> channel_url() const { return textAt(Attr::channel_url); }
    void set_channel_url(const std::optional<QString>& value) { setTextAt(Attr::channel_url, value); }
    // Address of the channel's icon.
    std::optional<QString> channel_icon_url() const { return textAt(Attr::channel_icon_url); }
    void set_channel_icon_url(const std::optional<QString>& value) {
        setTextAt(Attr::channel_icon_url, value);
    }
    // Display order; sort key of the channel list.
    qint16 channel_order() const { return int16At(Attr::channel_order); }
    void set_channel_order(qint16 value) { setInt16At(Attr::channel_order, value); }
    qint16 category_id() const { return int16At(Attr::category_id); }
    void set_category_id(qint16 value) { setInt16At(Attr::category_id, value); }
    std::optional<QString> category_name() const { return textAt(Attr::category_name); }
    void set_category_name(const std::optional<QString>& value) { setTextAt(Attr::category_name, value); }
    qint16 status() const { return int16At(Attr::status); }
    void set_status(qint16 value) { setInt16At(Attr::status, value); }
    // 1: the row is removed by the purge at the end of an import.
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }
};
