#include "DefaultProtocolKeys.h"

#include "platform/UserDefaults.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/entities/Protocols.h"

void saveDefaultProtocolKeys(const DataBaseFetchRequestManegar& catalogue) {
    UserDefaults& defaults = UserDefaults::standard();
    for (const auto& protocol : catalogue.allProtocols()) {
        if (protocol->is_default() != 1) {
            continue;
        }
        if (const auto name = protocol->protocol_name()) {
            defaults.set(QStringLiteral("default_protocol"), *name);
        } else {
            defaults.remove(QStringLiteral("default_protocol"));
        }
        defaults.set(QStringLiteral("default_protocol_number"), qint64(protocol->protocol_number()));
        if (const auto slug = protocol->slug()) {
            defaults.set(QStringLiteral("default_protocol_slug"), *slug);
        }
        defaults.set(QStringLiteral("default_protocol_id"), qint64(protocol->protocol_id()));
    }
}
