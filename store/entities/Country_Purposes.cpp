#include "Country_Purposes.h"

const QString& Country_Purposes::entityName() {
    static const QString name = QStringLiteral("Country_Purposes");
    return name;
}

EntityDescription Country_Purposes::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("country_purpose_id"),
        {
            {Attr::country_purpose_id, QStringLiteral("country_purpose_id"), Type::Int16},
            {Attr::country_id, QStringLiteral("country_id"), Type::Int16},
            {Attr::purpose_id, QStringLiteral("purpose_id"), Type::Int16},
            {Attr::status, QStringLiteral("status"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
        {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Country_Purposes>(entity);
        });
}
