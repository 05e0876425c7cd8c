/*
 * Describes the entity and wraps its two relationships, each holding a single row, in typed
 * accessors. The purpose_id attribute stands apart from the purposes relationship, and
 * set_purposes() names only the relationship.
 */
#include "Channels.h"

#include "Countries.h"
#include "Purposes.h"

const QString& Channels::entityName() {
    static const QString name = QStringLiteral("Channels");
    return name;
}

EntityDescription Channels::describe() {
    // Despite the plural names, both entries say false for to-many, so their accessors use
    // toOneAt() and setToOneAt().
    return EntityDescription(
        entityName(), QStringLiteral("channels_id"), {CHANNELS_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)},
        {
            {Rel::countries, QStringLiteral("countries"), QStringLiteral("Countries"), false, QString()},
            {Rel::purposes, QStringLiteral("purposes"), QStringLiteral("Purposes"), false, QString()},
        },
        [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Channels>(entity);
        });
}

std::shared_ptr<Countries> Channels::countries() const {
    // The cast is unchecked and relies on describe() naming "Countries" as the target; a null
    // pointer stays null.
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
