/*
 * Describes the country-to-channel pairing, which also carries a purpose id.
 */
#include "Country_Channels.h"

const QString& Country_Channels::entityName() {
    static const QString name = QStringLiteral("Country_Channels");
    return name;
}

EntityDescription Country_Channels::describe() {
    // This identity is spelled with a plural, country_channels_id, unlike country_failover_id or
    // country_protocol_id; keep it matched to the attribute list.
    return EntityDescription(entityName(), QStringLiteral("country_channels_id"),
                             {COUNTRY_CHANNELS_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)}, {},
                             [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
                                 return std::make_shared<Country_Channels>(entity);
                             });
}
