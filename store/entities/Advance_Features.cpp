/*
 * Describes the entity and gives its two relationships typed accessors. The object model works
 * with ManagedObject rows, so the getters convert lists to the concrete class and the setters
 * convert them back.
 */
#include "Advance_Features.h"

#include "Countries.h"
#include "Purposes.h"

const QString& Advance_Features::entityName() {
    static const QString name = QStringLiteral("Advance_Features");
    return name;
}

EntityDescription Advance_Features::describe() {
    // Each relationship entry carries its Rel index, which the accessors below use too, and true
    // for to-many, matching toManyAt() and setToManyAt().
    return EntityDescription(
        entityName(), QStringLiteral("advance_feature_id"),
        {ADVANCE_FEATURES_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)},
        {
            {Rel::countries, QStringLiteral("countries"), QStringLiteral("Countries"), true, QString()},
            {Rel::purposes, QStringLiteral("purposes"), QStringLiteral("Purposes"), true, QString()},
        },
        [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Advance_Features>(entity);
        });
}

// The element type must agree with the target entity "Countries" named in describe().
QList<std::shared_ptr<Countries>> Advance_Features::countries() const {
    return rowsAs<Countries>(toManyAt(Rel::countries));
}

void Advance_Features::set_countries(const QList<std::shared_ptr<Countries>>& value) {
    setToManyAt(Rel::countries, baseListOf(value));
}

QList<std::shared_ptr<Purposes>> Advance_Features::purposes() const {
    return rowsAs<Purposes>(toManyAt(Rel::purposes));
}

void Advance_Features::set_purposes(const QList<std::shared_ptr<Purposes>>& value) {
    setToManyAt(Rel::purposes, baseListOf(value));
}
