#include "City_Failovers.h"

const QString& City_Failovers::entityName() {
    static const QString name = QStringLiteral("City_Failovers");
    return name;
}

EntityDescription City_Failovers::describe() {
    using Type = AttributeType;
    return EntityDescription(entityName(), QStringLiteral("city_failover_id"),
                             {
                                 {Attr::city_failover_id, QStringLiteral("city_failover_id"), Type::Int16},
                                 {Attr::city_id, QStringLiteral("city_id"), Type::Int16},
                                 {Attr::failover_id, QStringLiteral("failover_id"), Type::Int16},
                                 {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
                                 {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
                             },
                             {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<City_Failovers>(entity);
                             });
}
