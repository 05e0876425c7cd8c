#include "City_Protocols.h"

const QString& City_Protocols::entityName() {
    static const QString name = QStringLiteral("City_Protocols");
    return name;
}

EntityDescription City_Protocols::describe() {
    using Type = AttributeType;
    return EntityDescription(entityName(), QStringLiteral("city_protocol_id"),
                             {
                                 {Attr::city_protocol_id, QStringLiteral("city_protocol_id"), Type::Int16},
                                 {Attr::city_id, QStringLiteral("city_id"), Type::Int16},
                                 {Attr::protocol_id, QStringLiteral("protocol_id"), Type::Int16},
                                 {Attr::status, QStringLiteral("status"), Type::Int16},
                                 {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
                                 {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
                             },
                             {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<City_Protocols>(entity);
                             });
}
