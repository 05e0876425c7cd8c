/*
 * Describes the help article entity to the store.
 */
#include "HelpContent.h"

const QString& HelpContent::entityName() {
    static const QString name = QStringLiteral("HelpContent");
    return name;
}

EntityDescription HelpContent::describe() {
    // The identity is contentID, in mixed case as in the attribute list; sort_order only sets the
    // display position and does not identify a row.
    return EntityDescription(entityName(), QStringLiteral("contentID"),
                             {HELPCONTENT_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<HelpContent>(entity);
                             });
}
