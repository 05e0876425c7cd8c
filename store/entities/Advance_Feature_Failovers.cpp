#include "Advance_Feature_Failovers.h"

const QString& Advance_Feature_Failovers::entityName() {
    static const QString name = QStringLiteral("Advance_Feature_Failovers");
    return name;
}

EntityDescription Advance_Feature_Failovers::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("advance_feature_failover_id"),
        {
            {Attr::advance_feature_failover_id, QStringLiteral("advance_feature_failover_id"), Type::Int16},
            {Attr::advance_feature_id, QStringLiteral("advance_feature_id"), Type::Int16},
            {Attr::failover_id, QStringLiteral("failover_id"), Type::Int16},
            {Attr::country_id, QStringLiteral("country_id"), Type::Int16},
            {Attr::protocol_id, QStringLiteral("protocol_id"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
        {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Advance_Feature_Failovers>(entity);
        });
}
