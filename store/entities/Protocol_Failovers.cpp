/*
 * Describes the protocol-to-failover pairing. The factory captures nothing and receives the
 * description as an argument, so it does not depend on the object that describe() returns staying
 * alive.
 */
#include "Protocol_Failovers.h"

const QString& Protocol_Failovers::entityName() {
    static const QString name = QStringLiteral("Protocol_Failovers");
    return name;
}

EntityDescription Protocol_Failovers::describe() {
    return EntityDescription(entityName(), QStringLiteral("protocol_failover_id"),
                             {PROTOCOL_FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Protocol_Failovers>(entity);
                             });
}
