/*
 * Walks the catalogue's protocols and copies each default one into the stored defaults; without a
 * default row the keys keep their values.
 */
#include "DefaultProtocolKeys.h"

#include "api/OutsideTextKeys.h"
#include "platform/DefaultsKeys.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/entities/Protocols.h"

void saveDefaultProtocolKeys(const DataBaseFetchRequestManegar& catalogue) {
    using namespace DefaultsKeys;
    for (const auto& protocol : catalogue.allProtocols()) {
        if (protocol->is_default() != 1) {
            continue;
        }
        // A default without a name removes the stored name, which would otherwise belong to
        // another protocol.
        if (const auto name = protocol->protocol_name()) {
            defaultProtocol.set(*name);
        } else {
            defaultProtocol.remove();
        }
        defaultProtocolNumber.set(protocol->protocol_number());
        if (const auto slug = protocol->slug()) {
            defaultProtocolSlug.set(*slug);
        }
        defaultProtocolId.set(protocol->protocol_id());
    }
}
