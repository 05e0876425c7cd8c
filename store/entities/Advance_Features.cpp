#include "Advance_Features.h"

#include "Countries.h"
#include "Purposes.h"

const QString& Advance_Features::entityName() {
    static const QString name = QStringLiteral("Advance_Features");
    return name;
}

EntityDescription Advance_Features::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("advance_feature_id"),
        {
            {Attr::advance_feature_id, QStringLiteral("advance_feature_id"), Type::Int16},
            {Attr::name, QStringLiteral("name"), Type::Text},
            {Attr::slug, QStringLiteral("slug"), Type::Text},
            {Attr::advance_feature_description, QStringLiteral("advance_feature_description"), Type::Text},
            {Attr::show_configure, QStringLiteral("show_configure"), Type::Bool},
            {Attr::status, QStringLiteral("status"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
        {
            {Rel::countries, QStringLiteral("countries"), QStringLiteral("Countries"), true, QString()},
            {Rel::purposes, QStringLiteral("purposes"), QStringLiteral("Purposes"), true, QString()},
        },
        [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Advance_Features>(entity);
        });
}

QList<std::shared_ptr<Countries>> Advance_Features::countries() const {
    return rowsAs<Countries>(toManyAt(Rel::countries));
}

void Advance_Features::set_countries(const QList<std::shared_ptr<Countries>>& value) {
    setToManyAt(Rel::countries, baseListOf(value));
}

QList<std::shared_ptr<Purposes>> Advance_Features::purposes() const {
    return rowsAs<Purposes>(toManyAt(Rel::purposes));
}

void Advance_Features::set_purposes(const QList<std::shared_ptr<Purposes>>& value) {
    setToManyAt(Rel::purposes, baseListOf(value));
}
