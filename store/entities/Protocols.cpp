#include "Protocols.h"

const QString& Protocols::entityName() {
    static const QString name = QStringLiteral("Protocols");
    return name;
}

EntityDescription Protocols::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("protocol_id"),
        {
            {Attr::protocol_id, QStringLiteral("protocol_id"), Type::Int16},
            {Attr::protocol_name, QStringLiteral("protocol_name"), Type::Text},
            {Attr::protocol_number, QStringLiteral("protocol_number"), Type::Int16},
            {Attr::protocol_description, QStringLiteral("protocol_description"), Type::Text},
            {Attr::slug, QStringLiteral("slug"), Type::Text},
            {Attr::is_default, QStringLiteral("is_default"), Type::Int16},
            {Attr::status, QStringLiteral("status"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
        {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Protocols>(entity);
        });
}
