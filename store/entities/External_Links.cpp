/*
 * Describes the single-row entity that holds the addresses of outside pages.
 */
#include "External_Links.h"

const QString& External_Links::entityName() {
    static const QString name = QStringLiteral("External_Links");
    return name;
}

EntityDescription External_Links::describe() {
    // The identity name is left empty because no attribute here is an id, unlike the catalogue
    // entities with numbered rows.
    return EntityDescription(entityName(), QString(),
                             {EXTERNAL_LINKS_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<External_Links>(entity);
                             });
}
