#include "Purpose_Failovers.h"

const QString& Purpose_Failovers::entityName() {
    static const QString name = QStringLiteral("Purpose_Failovers");
    return name;
}

EntityDescription Purpose_Failovers::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("purpose_failover_id"),
        {
            {Attr::purpose_failover_id, QStringLiteral("purpose_failover_id"), Type::Int16},
            {Attr::purpose_id, QStringLiteral("purpose_id"), Type::Int16},
            {Attr::failover_id, QStringLiteral("failover_id"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
        {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Purpose_Failovers>(entity);
        });
}
