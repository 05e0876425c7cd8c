/*
 * Gives the store the name and description of a channel row: its identity attribute, its attribute
 * list, no relationships and a factory that creates new rows.
 */
#include "Proxy_Channel.h"

const QString& Proxy_Channel::entityName() {
    static const QString name = QStringLiteral("Proxy_Channel");
    return name;
}

EntityDescription Proxy_Channel::describe() {
    return EntityDescription(entityName(), QStringLiteral("channel_id"),
                             {PROXY_CHANNEL_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Proxy_Channel>(entity);
                             });
}
