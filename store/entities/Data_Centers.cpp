/*
 * Describes the data centre entity. Countries reaches these rows through its datacenters
 * relationship, but none is declared back: a row holds its country and city as plain ids.
 */
#include "Data_Centers.h"

const QString& Data_Centers::entityName() {
    static const QString name = QStringLiteral("Data_Centers");
    return name;
}

EntityDescription Data_Centers::describe() {
    return EntityDescription(entityName(), QStringLiteral("datacenter_id"),
                             {DATA_CENTERS_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Data_Centers>(entity);
                             });
}
