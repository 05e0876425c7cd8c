/*
 * Describes the Country_Purposes entity, identified by country_purpose_id. Its empty relationship
 * list is separate from Countries.purposes, which names the Purposes entity directly and not this
 * one.
 */
#include "Country_Purposes.h"

const QString& Country_Purposes::entityName() {
    static const QString name = QStringLiteral("Country_Purposes");
    return name;
}

EntityDescription Country_Purposes::describe() {
    return EntityDescription(entityName(), QStringLiteral("country_purpose_id"),
                             {COUNTRY_PURPOSES_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Country_Purposes>(entity);
                             });
}
