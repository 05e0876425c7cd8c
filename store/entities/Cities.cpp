/*
 * Describes the entity and wraps its relationships in typed accessors: country and protocols lead
 * to one row, datacenters to many. The data centres can be set either from row objects or from
 * their row keys alone.
 */
#include "Cities.h"

#include "Countries.h"
#include "Data_Centers.h"
#include "Protocols.h"

const QString& Cities::entityName() {
    static const QString name = QStringLiteral("Cities");
    return name;
}

EntityDescription Cities::describe() {
    // Only country names an inverse, "cities", the relationship on Countries that holds the other
    // side of the link; renaming that one means changing the text here as well.
    return EntityDescription(
        entityName(), QStringLiteral("city_id"), {CITIES_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)},
        {
            {Rel::country, QStringLiteral("country"), QStringLiteral("Countries"), false,
             QStringLiteral("cities")},
            {Rel::datacenters, QStringLiteral("datacenters"), QStringLiteral("Data_Centers"), true,
             QString()},
            {Rel::protocols, QStringLiteral("protocols"), QStringLiteral("Protocols"), false, QString()},
        },
        [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Cities>(entity);
        });
}

std::shared_ptr<Countries> Cities::country() const {
    // As the cast is unchecked, the target entity in describe() and the class here must change
    // together.
    return std::static_pointer_cast<Countries>(toOneAt(Rel::country));
}

void Cities::set_country(const std::shared_ptr<Countries>& value) {
    setToOneAt(Rel::country, value);
}

QList<std::shared_ptr<Data_Centers>> Cities::datacenters() const {
    return rowsAs<Data_Centers>(toManyAt(Rel::datacenters));
}

void Cities::set_datacenters(const QList<std::shared_ptr<Data_Centers>>& value) {
    setToManyAt(Rel::datacenters, baseListOf(value));
}

// Taken by value and moved on, so a caller that passes a temporary or moves its vector in avoids a
// copy of the keys.
void Cities::set_datacenter_row_keys(std::vector<qint64> rowKeys) {
    setToManyRowKeysAt(Rel::datacenters, std::move(rowKeys));
}

std::shared_ptr<Protocols> Cities::protocols() const {
    return std::static_pointer_cast<Protocols>(toOneAt(Rel::protocols));
}

void Cities::set_protocols(const std::shared_ptr<Protocols>& value) {
    setToOneAt(Rel::protocols, value);
}
