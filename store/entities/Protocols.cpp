/*
 * Describes the VPN protocol entity. Rows are identified by protocol_id, the id that
 * City_Protocols and Protocol_Failovers also carry, and not by the separate protocol_number.
 */
#include "Protocols.h"

const QString& Protocols::entityName() {
    static const QString name = QStringLiteral("Protocols");
    return name;
}

EntityDescription Protocols::describe() {
    return EntityDescription(entityName(), QStringLiteral("protocol_id"),
                             {PROTOCOLS_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Protocols>(entity);
                             });
}
