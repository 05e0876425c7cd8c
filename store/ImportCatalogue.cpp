/*
 * Feeds a catalogue map into the store, then copies the default protocol's fields to the defaults
 * store. The bundle route only finds, parses and unwraps a file before it joins the same path. The
 * overloads without a store argument use the shared one.
 */
#include "ImportCatalogue.h"

#include "DataBaseFetchRequestManegar.h"
#include "DataBaseManagar.h"
#include "api/JsonReader.h"
#include "api/OutsideTextKeys.h"
#include "platform/Bundle.h"
#include "platform/DefaultsKeys.h"
#include "store/StoreLog.h"
#include "store/entities/Protocols.h"

#include <QDebug>
#include <QFile>

void saveCatalogueDefaultProtocol(const DataBaseFetchRequestManegar& catalogue) {
    for (const auto& protocol : catalogue.allProtocols()) {
        const auto slug = protocol->slug();
        if (protocol->is_default() != 1 || !slug) {
            continue;
        }
        // A missing name is written as an empty text, so the name of an earlier default does not
        // stay beside the new slug.
        DefaultsKeys::defaultProtocol.set(protocol->protocol_name().value_or(OutsideText()));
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
    // This has to follow saveCatalogue, since the default is read back from the stored rows and
    // not from the map.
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
    // Read like a reply: the same values as QJsonDocument gives, in a fraction of the time, and with
    // the shared key texts the import recognises quickly. The launch waits for this import.
    const std::optional<QVariant> document = JsonReader::read(file.readAll());
    // A file whose top level is an array parses well but stops here.
    if (!document || document->typeId() != QMetaType::QVariantMap) {
        return;
    }
    const QVariant body = document->toMap().value(QStringLiteral("body"));
    // A missing key gives an invalid QVariant, so this one test covers both an absent body and one
    // of another type.
    if (body.typeId() != QMetaType::QVariantMap) {
        qCDebug(lcStore).noquote() << QStringLiteral(
            "Catalogue import: the bundle's catalogue file has no \"body\" "
            "object; nothing is imported.");
        return;
    }
    importCatalogue(store, body.toMap());
}
