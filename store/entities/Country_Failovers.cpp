/*
 * Describes the country-to-failover pairing, the counterpart of City_Failovers at country level.
 * Both refer to a host by failover_id alone, with no relationship declared that leads to the
 * Failovers row.
 */
#include "Country_Failovers.h"

const QString& Country_Failovers::entityName() {
    static const QString name = QStringLiteral("Country_Failovers");
    return name;
}

EntityDescription Country_Failovers::describe() {
    return EntityDescription(entityName(), QStringLiteral("country_failover_id"),
                             {COUNTRY_FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Country_Failovers>(entity);
                             });
}
