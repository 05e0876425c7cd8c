/*
 * Describes the failover host entity. The city, country and protocol pairings refer to its rows by
 * failover_id, so that identity must keep the same meaning in all four.
 */
#include "Failovers.h"

const QString& Failovers::entityName() {
    static const QString name = QStringLiteral("Failovers");
    return name;
}

EntityDescription Failovers::describe() {
    return EntityDescription(entityName(), QStringLiteral("failover_id"),
                             {FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Failovers>(entity);
                             });
}
