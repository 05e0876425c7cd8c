/*
 * Describes the city-to-failover pairing to the store. It declares no relationships: city_id and
 * failover_id are plain numbers, so a reader must match them against the other entities' ids.
 */
#include "City_Failovers.h"

const QString& City_Failovers::entityName() {
    static const QString name = QStringLiteral("City_Failovers");
    return name;
}

EntityDescription City_Failovers::describe() {
    return EntityDescription(entityName(), QStringLiteral("city_failover_id"),
                             {CITY_FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<City_Failovers>(entity);
                             });
}
