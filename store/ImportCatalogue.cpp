#include "ImportCatalogue.h"

#include "DataBaseFetchRequestManegar.h"
#include "DataBaseManagar.h"
#include "platform/Bundle.h"
#include "platform/DefaultsKeys.h"
#include "store/StoreLog.h"
#include "store/entities/Protocols.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

void saveCatalogueDefaultProtocol(const DataBaseFetchRequestManegar& catalogue) {
    for (const auto& protocol : catalogue.allProtocols()) {
        const auto slug = protocol->slug();
        if (protocol->is_default() != 1 || !slug) {
            continue;
        }
        DefaultsKeys::defaultProtocol.set(protocol->protocol_name().value_or(QString()));
        DefaultsKeys::defaultProtocolSlug.set(*slug);
        DefaultsKeys::defaultProtocolNumber.set(protocol->protocol_number());
        DefaultsKeys::defaultProtocolId.set(protocol->protocol_id());
    }
}

void importCatalogue(const QVariantMap& catalogue) {
    importCatalogue(DataBaseManagar::shared(), catalogue);
}

void importCatalogue(DataBaseManagar& store, const QVariantMap& catalogue) {
    store.saveCatalogue(catalogue);
    saveCatalogueDefaultProtocol(DataBaseFetchRequestManegar(store));
}

void importCatalogueFromBundle() {
    importCatalogueFromBundle(DataBaseManagar::shared());
}

void importCatalogueFromBundle(DataBaseManagar& store) {
    const auto path = Bundle::main().pathForResource(QStringLiteral("Tarvo"), QStringLiteral("json"));
    if (!path) {
        return;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) {
        return;
    }
    const QVariant body = document.object().value(QStringLiteral("body")).toVariant();
    if (body.typeId() != QMetaType::QVariantMap) {
        qCDebug(lcStore).noquote() << QStringLiteral(
            "Catalogue import: the bundle's catalogue file has no \"body\" "
            "object; nothing is imported.");
        return;
    }
    importCatalogue(store, body.toMap());
}
