/*
 * Supplies the name and description of this entity, with purpose_failover_id as its identity
 * attribute.
 */
#include "Purpose_Failovers.h"

const QString& Purpose_Failovers::entityName() {
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid.
    static const QString name = QStringLiteral("Purpose_Failovers");
    return name;
}

EntityDescription Purpose_Failovers::describe() {
    return EntityDescription(entityName(), QStringLiteral("purpose_failover_id"),
                             {PURPOSE_FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Purpose_Failovers>(entity);
                             });
}
