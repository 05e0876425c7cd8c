#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

class Countries;
class Purposes;

// An advanced feature that a country offers for a purpose.
// Identity attribute: advance_feature_id.
class Advance_Features final : public ManagedObject {
public:
    struct Attr {
        enum : int {
            advance_feature_id,
            name,
            slug,
            advance_feature_description,
            show_configure,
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

    qint16 advance_feature_id() const { return int16At(Attr::advance_feature_id); }
    void set_advance_feature_id(qint16 value) { setInt16At(Attr::advance_feature_id, value); }
    std::optional<QString> name() const { return textAt(Attr::name); }
    void set_name(const std::optional<QString>& value) { setTextAt(Attr::name, value); }
    // The feature's key for the pre-shared-key request.
    std::optional<QString> slug() const { return textAt(Attr::slug); }
    void set_slug(const std::optional<QString>& value) { setTextAt(Attr::slug, value); }
    std::optional<QString> advance_feature_description() const {
        return textAt(Attr::advance_feature_description);
    }
    void set_advance_feature_description(const std::optional<QString>& value) {
        setTextAt(Attr::advance_feature_description, value);
    }
    bool show_configure() const { return boolAt(Attr::show_configure); }
    void set_show_configure(bool value) { setBoolAt(Attr::show_configure, value); }
    qint16 status() const { return int16At(Attr::status); }
    void set_status(qint16 value) { setInt16At(Attr::status, value); }
    // 1: the row is removed by the purge at the end of an import.
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }

    QList<std::shared_ptr<Countries>> countries() const;
    void set_countries(const QList<std::shared_ptr<Countries>>& value);

    QList<std::shared_ptr<Purposes>> purposes() const;
    void set_purposes(const QList<std::shared_ptr<Purposes>>& value);
};
