/*
 * Describes the entity that ties a channel and a protocol to a failover host, keyed by
 * relation_id.
 */
#include "Proxy_Channel_Failover_Relation.h"

const QString& Proxy_Channel_Failover_Relation::entityName() {
    static const QString name = QStringLiteral("Proxy_Channel_Failover_Relation");
    return name;
}

EntityDescription Proxy_Channel_Failover_Relation::describe() {
    // No relationships are declared: channel_id, protocol_id and failover_id are plain Int16
    // attributes, not links to other rows.
    return EntityDescription(entityName(), QStringLiteral("relation_id"),
                             {PROXY_CHANNEL_FAILOVER_RELATION_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Proxy_Channel_Failover_Relation>(entity);
                             });
}
