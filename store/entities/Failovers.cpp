#include "Failovers.h"

const QString& Failovers::entityName() {
    static const QString name = QStringLiteral("Failovers");
    return name;
}

EntityDescription Failovers::describe() {
    using Type = AttributeType;
    return EntityDescription(entityName(), QStringLiteral("failover_id"),
                             {
                                 {Attr::failover_id, QStringLiteral("failover_id"), Type::Int16},
                                 {Attr::failover, QStringLiteral("failover"), Type::Text},
                                 {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
                                 {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
                             },
                             {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Failovers>(entity);
                             });
}
