#include "Country_Protocols.h"

const QString& Country_Protocols::entityName() {
    static const QString name = QStringLiteral("Country_Protocols");
    return name;
}

EntityDescription Country_Protocols::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("country_protocol_id"),
        {
            {Attr::country_protocol_id, QStringLiteral("country_protocol_id"), Type::Int16},
            {Attr::country_id, QStringLiteral("country_id"), Type::Int16},
            {Attr::protocol_id, QStringLiteral("protocol_id"), Type::Int16},
            {Attr::status, QStringLiteral("status"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
        {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Country_Protocols>(entity);
        });
}
