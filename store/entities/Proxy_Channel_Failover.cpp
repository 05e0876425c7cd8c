/*
 * Describes the failover host entity to the store, keyed by failover_id.
 */
#include "Proxy_Channel_Failover.h"

const QString& Proxy_Channel_Failover::entityName() {
    static const QString name = QStringLiteral("Proxy_Channel_Failover");
    return name;
}

EntityDescription Proxy_Channel_Failover::describe() {
    // The attribute list comes from the header's macro, so its entries follow the same order as
    // the Attr enumerators.
    return EntityDescription(entityName(), QStringLiteral("failover_id"),
                             {PROXY_CHANNEL_FAILOVER_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Proxy_Channel_Failover>(entity);
                             });
}
