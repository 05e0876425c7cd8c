#include "Data_Centers.h"

const QString& Data_Centers::entityName() {
    static const QString name = QStringLiteral("Data_Centers");
    return name;
}

EntityDescription Data_Centers::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("datacenter_id"),
        {
            {Attr::datacenter_id, QStringLiteral("datacenter_id"), Type::Int16},
            {Attr::datacenter_name, QStringLiteral("datacenter_name"), Type::Text},
            {Attr::datacenter_country_id, QStringLiteral("datacenter_country_id"), Type::Int16},
            {Attr::datacenter_city_id, QStringLiteral("datacenter_city_id"), Type::Int16},
            {Attr::datacenter_host_name, QStringLiteral("datacenter_host_name"), Type::Text},
            {Attr::datacenter_ping_ip_address, QStringLiteral("datacenter_ping_ip_address"), Type::Text},
            {Attr::status, QStringLiteral("status"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
        {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Data_Centers>(entity);
        });
}
