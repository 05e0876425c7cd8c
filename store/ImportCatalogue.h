#pragma once

#include <QVariantMap>

class DataBaseFetchRequestManegar;
class DataBaseManagar;

// The two entry points of the catalogue import, called by the application delegate on the main
// thread. Neither posts "RELOAD_DATA"; the caller does where it wants the screens to reload.

// Imports a catalogue object already in memory (the body of the catalogue reply or of the static
// snapshot) with DataBaseManagar::saveCatalogue, then derives the default protocol: every Protocols row
// whose is_default is 1 (in store order, so the last one wins) writes "default_protocol" (its name),
// "default_protocol_slug", "default_protocol_number" and "default_protocol_id" (integers) to the
// defaults store. A row without a slug writes none of them; with no default row they keep their values.
void importCatalogue(const QVariantMap& catalogue);
void importCatalogue(DataBaseManagar& store, const QVariantMap& catalogue);

// Imports the "body" object of the bundle resource "Tarvo" of type "json". A missing or unreadable
// file, or one that is not a JSON object, is passed over silently; a "body" that is missing or not an
// object writes a debug line.
void importCatalogueFromBundle();
void importCatalogueFromBundle(DataBaseManagar& store);

// The default protocol of the catalogue as the import derives it (above): every Protocols row whose
// is_default is 1 and that has a slug, in store order, writes the four "default_protocol" keys; the
// last such row wins. Screens that keep the default protocol up to date use the same rule.
void saveCatalogueDefaultProtocol(const DataBaseFetchRequestManegar& catalogue);
