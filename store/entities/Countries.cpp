/*
 * Describes the country entity and gives typed access to its three to-many relationships. Readers
 * fetch base-class rows by relationship index and convert them to the concrete class; setters
 * convert the other way before storing. The entity headers are included here because the class
 * header only forward-declares those types.
 */
#include "Countries.h"

#include "Cities.h"
#include "Data_Centers.h"
#include "Purposes.h"

const QString& Countries::entityName() {
    static const QString name = QStringLiteral("Countries");
    return name;
}

EntityDescription Countries::describe() {
    // Rel values run cities 0, datacenters 1, purposes 2, and the entries below keep that order.
    // Only cities names an inverse, Cities.country; the other two pass an empty name.
    return EntityDescription(
        entityName(), QStringLiteral("country_id"), {COUNTRIES_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)},
        {
            {Rel::cities, QStringLiteral("cities"), QStringLiteral("Cities"), true,
             QStringLiteral("country")},
            {Rel::datacenters, QStringLiteral("datacenters"), QStringLiteral("Data_Centers"), true,
             QString()},
            {Rel::purposes, QStringLiteral("purposes"), QStringLiteral("Purposes"), true, QString()},
        },
        [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<Countries>(entity);
        });
}

QList<std::shared_ptr<Cities>> Countries::cities() const {
    return rowsAs<Cities>(toManyAt(Rel::cities));
}

void Countries::set_cities(const QList<std::shared_ptr<Cities>>& value) {
    setToManyAt(Rel::cities, baseListOf(value));
}

QList<std::shared_ptr<Data_Centers>> Countries::datacenters() const {
    return rowsAs<Data_Centers>(toManyAt(Rel::datacenters));
}

void Countries::set_datacenters(const QList<std::shared_ptr<Data_Centers>>& value) {
    setToManyAt(Rel::datacenters, baseListOf(value));
}

// Takes the vector by value and moves it on, so a caller that passes a temporary avoids copying
// the keys.
void Countries::set_datacenter_row_keys(std::vector<qint64> rowKeys) {
    setToManyRowKeysAt(Rel::datacenters, std::move(rowKeys));
}

QList<std::shared_ptr<Purposes>> Countries::purposes() const {
    return rowsAs<Purposes>(toManyAt(Rel::purposes));
}

void Countries::set_purposes(const QList<std::shared_ptr<Purposes>>& value) {
    setToManyAt(Rel::purposes, baseListOf(value));
}
