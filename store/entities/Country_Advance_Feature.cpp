/*
 * Describes rows that tie a country, an advanced feature and a purpose together by id. The
 * identity is the row's own id, so this description does not make the trio itself unique.
 */
#include "Country_Advance_Feature.h"

const QString& Country_Advance_Feature::entityName() {
    static const QString name = QStringLiteral("Country_Advance_Feature");
    return name;
}

EntityDescription Country_Advance_Feature::describe() {
    return EntityDescription(entityName(), QStringLiteral("country_advance_feature_id"),
                             {COUNTRY_ADVANCE_FEATURE_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Country_Advance_Feature>(entity);
                             });
}
