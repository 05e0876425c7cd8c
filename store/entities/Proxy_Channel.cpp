#include "Proxy_Channel.h"

const QString& Proxy_Channel::entityName() {
    static const QString name = QStringLiteral("Proxy_Channel");
    return name;
}

EntityDescription Proxy_Channel::describe() {
    using Type = AttributeType;
    return EntityDescription(entityName(), QStringLiteral("channel_id"),
                             {
                                 {Attr::channel_id, QStringLiteral("channel_id"), Type::Int16},
                                 {Attr::channel_name, QStringLiteral("channel_name"), Type::Text},
                                 {Attr::channel_url, QStringLiteral("channel_url"), Type::Text},
                                 {Attr::channel_icon_url, QStringLiteral("channel_icon_url"), Type::Text},
                                 {Attr::channel_order, QStringLiteral("channel_order"), Type::Int16},
                                 {Attr::category_id, QStringLiteral("category_id"), Type::Int16},
                                 {Attr::category_name, QStringLiteral("category_name"), Type::Text},
                                 {Attr::status, QStringLiteral("status"), Type::Int16},
                                 {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
                                 {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
                             },
                             {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Proxy_Channel>(entity);
                             });
}
