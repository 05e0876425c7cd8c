#include "Purposes.h"

#include "Advance_Features.h"
#include "Channels.h"
#include "Countries.h"

const QString& Purposes::entityName() {
    static const QString name = QStringLiteral("Purposes");
    return name;
}

EntityDescription Purposes::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QStringLiteral("purpose_id"),
        {
            {Attr::purpose_id, QStringLiteral("purpose_id"), Type::Int16},
            {Attr::purpose_title, QStringLiteral("purpose_title"), Type::Text},
            {Attr::purpose_cta, QStringLiteral("purpose_cta"), Type::Text},
            {Attr::purpose_icon_url, QStringLiteral("purpose_icon_url"), Type::Text},
            {Attr::purpose_description, QStringLiteral("purpose_description"), Type::Text},
            {Attr::purpose_screen_template, QStringLiteral("purpose_screen_template"), Type::Int16},
            {Attr::purpose_recommendedProtocol, QStringLiteral("purpose_recommendedProtocol"), Type::Int16},
            {Attr::status, QStringLiteral("status"), Type::Int16},
            {Attr::is_deleted, QStringLiteral("is_deleted"), Type::Int16},
            {Attr::is_updated, QStringLiteral("is_updated"), Type::Int16},
        },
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
