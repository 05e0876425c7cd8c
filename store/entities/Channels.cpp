#include "Channels.h"

#include "Countries.h"
#include "Purposes.h"

const QString& Channels::entityName() {
    static const QString name = QStringLiteral("Channels");
    return name;
}

EntityDescription Channels::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("channels_id"),
        {
            {Attr::channels_id, QStringLiteral("channels_id"), Type::Int16},
            {Attr::channels_title, QStringLiteral("channels_title"), Type::Text},
            {Attr::channels_recommend_protocol, QStringLiteral("channels_recommend_protocol"), Type::Text},
            {Attr::purpose_id, QStringLiteral("purpose_id"), Type::Int16},
            {Attr::status, QStringLiteral("status"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
        {
            {Rel::countries, QStringLiteral("countries"), QStringLiteral("Countries"), false, QString()},
            {Rel::purposes, QStringLiteral("purposes"), QStringLiteral("Purposes"), false, QString()},
        },
        [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Channels>(entity);
        });
}

std::shared_ptr<Countries> Channels::countries() const {
    return std::static_pointer_cast<Countries>(toOneAt(Rel::countries));
}

void Channels::set_countries(const std::shared_ptr<Countries>& value) {
    setToOneAt(Rel::countries, value);
}

std::shared_ptr<Purposes> Channels::purposes() const {
    return std::static_pointer_cast<Purposes>(toOneAt(Rel::purposes));
}

void Channels::set_purposes(const std::shared_ptr<Purposes>& value) {
    setToOneAt(Rel::purposes, value);
}
