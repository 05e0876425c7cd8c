#include "Country_Channels.h"

const QString& Country_Channels::entityName() {
    static const QString name = QStringLiteral("Country_Channels");
    return name;
}

EntityDescription Country_Channels::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("country_channels_id"),
        {
            {Attr::country_channels_id, QStringLiteral("country_channels_id"), Type::Int16},
            {Attr::country_id, QStringLiteral("country_id"), Type::Int16},
            {Attr::channel_id, QStringLiteral("channel_id"), Type::Int16},
            {Attr::purpose_id, QStringLiteral("purpose_id"), Type::Int16},
            {Attr::status, QStringLiteral("status"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
        {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Country_Channels>(entity);
        });
}
