/*
 * Describes the Country_Protocols entity to the store, with country_protocol_id as its identity
 * and no relationships.
 */
#include "Country_Protocols.h"

// The static local is built on the first call, and later calls return the same string.
const QString& Country_Protocols::entityName() {
    static const QString name = QStringLiteral("Country_Protocols");
    return name;
}

EntityDescription Country_Protocols::describe() {
    return EntityDescription(entityName(), QStringLiteral("country_protocol_id"),
                             {COUNTRY_PROTOCOLS_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Country_Protocols>(entity);
                             });
}
