#include "HelpContent.h"

const QString& HelpContent::entityName() {
    static const QString name = QStringLiteral("HelpContent");
    return name;
}

EntityDescription HelpContent::describe() {
    using Type = AttributeType;
    return EntityDescription(entityName(), QStringLiteral("contentID"),
                             {
                                 {Attr::contentID, QStringLiteral("contentID"), Type::Int16},
                                 {Attr::contentTitle, QStringLiteral("contentTitle"), Type::Text},
                                 {Attr::contentDescription, QStringLiteral("contentDescription"), Type::Text},
                                 {Attr::sort_order, QStringLiteral("sort_order"), Type::Int16},
                                 {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
                                 {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
                             },
                             {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<HelpContent>(entity);
                             });
}
