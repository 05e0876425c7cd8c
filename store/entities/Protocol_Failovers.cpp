#include "Protocol_Failovers.h"

const QString& Protocol_Failovers::entityName() {
    static const QString name = QStringLiteral("Protocol_Failovers");
    return name;
}

EntityDescription Protocol_Failovers::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("protocol_failover_id"),
        {
            {Attr::protocol_failover_id, QStringLiteral("protocol_failover_id"), Type::Int16},
            {Attr::protocol_id, QStringLiteral("protocol_id"), Type::Int16},
            {Attr::failover_id, QStringLiteral("failover_id"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
        {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Protocol_Failovers>(entity);
        });
}
