#include "Country_Failovers.h"

const QString& Country_Failovers::entityName() {
    static const QString name = QStringLiteral("Country_Failovers");
    return name;
}

EntityDescription Country_Failovers::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("country_failover_id"),
        {
            {Attr::country_failover_id, QStringLiteral("country_failover_id"), Type::Int16},
            {Attr::country_id, QStringLiteral("country_id"), Type::Int16},
            {Attr::failover_id, QStringLiteral("failover_id"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
        {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Country_Failovers>(entity);
        });
}
