#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of Country_Channels, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define COUNTRY_CHANNELS_ATTRIBUTES(X)                                                                       \
    X(country_channels_id, Int16)                                                                            \
    X(country_id, Int16)                                                                                     \
    X(channel_id, Int16)                                                                                     \
    X(purpose_id, Int16)                                                                                     \
    X(status, Int16)                                                                                         \
    /* 1: the row is removed by the purge at the end of an import. */                                        \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// Pairs a country with a purpose channel (Channels.channels_id).
// Identity attribute: country_channels_id.
class Country_Channels final : public ManagedObject {
public:
    struct Attr {
        enum : int { COUNTRY_CHANNELS_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    COUNTRY_CHANNELS_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
