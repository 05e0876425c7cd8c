#include "Country_Advance_Feature.h"

const QString& Country_Advance_Feature::entityName() {
    static const QString name = QStringLiteral("Country_Advance_Feature");
    return name;
}

EntityDescription Country_Advance_Feature::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("country_advance_feature_id"),
        {
            {Attr::country_advance_feature_id, QStringLiteral("country_advance_feature_id"), Type::Int16},
            {Attr::advance_feature_id, QStringLiteral("advance_feature_id"), Type::Int16},
            {Attr::country_id, QStringLiteral("country_id"), Type::Int16},
            {Attr::purpose_id, QStringLiteral("purpose_id"), Type::Int16},
            {Attr::status, QStringLiteral("status"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
        {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Country_Advance_Feature>(entity);
        });
}
