#pragma once

class DataBaseFetchRequestManegar;

// Derives the default protocol from the catalogue as the server lists do on every load: each
// protocol row whose is_default is 1, in store order, writes "default_protocol" (its name),
// "default_protocol_number", "default_protocol_id" (integers) and, when it has one,
// "default_protocol_slug"; with several default rows the last one wins.
void saveDefaultProtocolKeys(const DataBaseFetchRequestManegar& catalogue);
