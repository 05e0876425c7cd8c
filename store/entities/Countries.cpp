#include "Countries.h"

#include "Cities.h"
#include "Data_Centers.h"
#include "Purposes.h"

const QString& Countries::entityName() {
    static const QString name = QStringLiteral("Countries");
    return name;
}

EntityDescription Countries::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("country_id"),
        {
            {Attr::country_id, QStringLiteral("country_id"), Type::Int16},
            {Attr::country_name, QStringLiteral("country_name"), Type::Text},
            {Attr::country_iso_code, QStringLiteral("country_iso_code"), Type::Text},
            {Attr::slug, QStringLiteral("slug"), Type::Text},
            {Attr::is_virtual, QStringLiteral("is_virtual"), Type::Bool},
            {Attr::country_latitude, QStringLiteral("country_latitude"), Type::Float},
            {Attr::country_longitude, QStringLiteral("country_longitude"), Type::Float},
            {Attr::status, QStringLiteral("status"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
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

QList<std::shared_ptr<Purposes>> Countries::purposes() const {
    return rowsAs<Purposes>(toManyAt(Rel::purposes));
}

void Countries::set_purposes(const QList<std::shared_ptr<Purposes>>& value) {
    setToManyAt(Rel::purposes, baseListOf(value));
}
