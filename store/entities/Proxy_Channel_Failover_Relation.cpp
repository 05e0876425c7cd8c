#include "Proxy_Channel_Failover_Relation.h"

const QString& Proxy_Channel_Failover_Relation::entityName() {
    static const QString name = QStringLiteral("Proxy_Channel_Failover_Relation");
    return name;
}

EntityDescription Proxy_Channel_Failover_Relation::describe() {
    using Type = AttributeType;
    return EntityDescription(entityName(), QStringLiteral("relation_id"),
                             {
                                 {Attr::relation_id, QStringLiteral("relation_id"), Type::Int16},
                                 {Attr::channel_id, QStringLiteral("channel_id"), Type::Int16},
                                 {Attr::protocol_id, QStringLiteral("protocol_id"), Type::Int16},
                                 {Attr::failover_id, QStringLiteral("failover_id"), Type::Int16},
                                 {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
                                 {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
                             },
                             {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Proxy_Channel_Failover_Relation>(entity);
                             });
}
