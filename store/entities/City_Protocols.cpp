/*
 * Registers the city-to-protocol pairing as a stored entity.
 */
#include "City_Protocols.h"

const QString& City_Protocols::entityName() {
    static const QString name = QStringLiteral("City_Protocols");
    return name;
}

EntityDescription City_Protocols::describe() {
    // The identity literal repeats a name from the attribute list by hand, so renaming
    // city_protocol_id there means changing it here too.
    return EntityDescription(entityName(), QStringLiteral("city_protocol_id"),
                             {CITY_PROTOCOLS_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<City_Protocols>(entity);
                             });
}
