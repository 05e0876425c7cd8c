#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

class Advance_Features;
class Channels;
class Countries;

// A connection purpose (streaming, secure downloading, unblocking, ...).
// Identity attribute: purpose_id.
class Purposes final : public ManagedObject {
public:
    struct Attr {
        enum : int {
            purpose_id,
            purpose_title,
            purpose_cta,
            purpose_icon_url,
            purpose_description,
            purpose_screen_template,
            purpose_recommendedProtocol,
            status,
            is_deleted,
            is_updated
        };
    };
    struct Rel {
        enum : int { countries, channels, advancefeature };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    // Catalogue id.
    qint16 purpose_id() const { return int16At(Attr::purpose_id); }
    void set_purpose_id(qint16 value) { setInt16At(Attr::purpose_id, value); }
    std::optional<QString> purpose_title() const { return textAt(Attr::purpose_title); }
    void set_purpose_title(const std::optional<QString>& value) { setTextAt(Attr::purpose_title, value); }
    std::optional<QString> purpose_cta() const { return textAt(Attr::purpose_cta); }
    void set_purpose_cta(const std::optional<QString>& value) { setTextAt(Attr::purpose_cta, value); }
    std::optional<QString> purpose_icon_url() const { return textAt(Attr::purpose_icon_url); }
    void set_purpose_icon_url(const std::optional<QString>& value) {
        setTextAt(Attr::purpose_icon_url, value);
    }
    std::optional<QString> purpose_description() const { return textAt(Attr::purpose_description); }
    void set_purpose_description(const std::optional<QString>& value) {
        setTextAt(Attr::purpose_description, value);
    }
    qint16 purpose_screen_template() const { return int16At(Attr::purpose_screen_template); }
    void set_purpose_screen_template(qint16 value) { setInt16At(Attr::purpose_screen_template, value); }
    qint16 purpose_recommendedProtocol() const { return int16At(Attr::purpose_recommendedProtocol); }
    void set_purpose_recommendedProtocol(qint16 value) {
        setInt16At(Attr::purpose_recommendedProtocol, value);
    }
    qint16 status() const { return int16At(Attr::status); }
    void set_status(qint16 value) { setInt16At(Attr::status, value); }
    // 1: the row is removed by the purge at the end of an import.
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }

    QList<std::shared_ptr<Countries>> countries() const;
    void set_countries(const QList<std::shared_ptr<Countries>>& value);

    QList<std::shared_ptr<Channels>> channels() const;
    void set_channels(const QList<std::shared_ptr<Channels>>& value);

    QList<std::shared_ptr<Advance_Features>> advancefeature() const;
    void set_advancefeature(const QList<std::shared_ptr<Advance_Features>>& value);
};
