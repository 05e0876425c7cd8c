/*
 * Describes this entity to the object model and supplies the factory for its rows. It has no
 * relationships: the feature and failover ids are plain number attributes.
 */
#include "Advance_Feature_Failovers.h"

const QString& Advance_Feature_Failovers::entityName() {
    // Being static, the text outlives every reference returned.
    static const QString name = QStringLiteral("Advance_Feature_Failovers");
    return name;
}

EntityDescription Advance_Feature_Failovers::describe() {
    return EntityDescription(entityName(), QStringLiteral("advance_feature_failover_id"),
                             {ADVANCE_FEATURE_FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Advance_Feature_Failovers>(entity);
                             });
}
