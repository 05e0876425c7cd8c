/*
 * Describes the purpose entity and converts its three relationships between typed lists and the
 * base-row lists of ManagedObject. describe() registers each relationship under a Rel index, and
 * its getter and setter pass the same index, so these must stay in step. The header only
 * forward-declares the related classes, and the conversions here need their definitions.
 */
#include "Purposes.h"

#include "Advance_Features.h"
#include "Channels.h"
#include "Countries.h"

const QString& Purposes::entityName() {
    static const QString name = QStringLiteral("Purposes");
    return name;
}

EntityDescription Purposes::describe() {
    return EntityDescription(
        entityName(), QStringLiteral("purpose_id"), {PURPOSES_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)},
        {
            {Rel::countries, QStringLiteral("countries"), QStringLiteral("Countries"), true, QString()},
            {Rel::channels, QStringLiteral("channels"), QStringLiteral("Channels"), true, QString()},
            {Rel::advancefeature, QStringLiteral("advancefeature"), QStringLiteral("Advance_Features"), true,
             QString()},
        },
        [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Purposes>(entity);
        });
}

QList<std::shared_ptr<Countries>> Purposes::countries() const {
    return rowsAs<Countries>(toManyAt(Rel::countries));
}

void Purposes::set_countries(const QList<std::shared_ptr<Countries>>& value) {
    // A list of Countries pointers is not itself a list of base pointers, although each element
    // converts, so baseListOf builds the list that is stored.
    setToManyAt(Rel::countries, baseListOf(value));
}

QList<std::shared_ptr<Channels>> Purposes::channels() const {
    return rowsAs<Channels>(toManyAt(Rel::channels));
}

void Purposes::set_channels(const QList<std::shared_ptr<Channels>>& value) {
    setToManyAt(Rel::channels, baseListOf(value));
}

QList<std::shared_ptr<Advance_Features>> Purposes::advancefeature() const {
    return rowsAs<Advance_Features>(toManyAt(Rel::advancefeature));
}

void Purposes::set_advancefeature(const QList<std::shared_ptr<Advance_Features>>& value) {
    setToManyAt(Rel::advancefeature, baseListOf(value));
}
