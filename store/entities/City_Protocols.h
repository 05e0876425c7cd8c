#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of City_Protocols, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define CITY_PROTOCOLS_ATTRIBUTES(X)                                                                         \
    X(city_protocol_id, Int16)                                                                               \
    X(city_id, Int16)                                                                                        \
    X(protocol_id, Int16)                                                                                    \
    X(status, Int16)                                                                                         \
    /* 1: the row is removed by the purge at the end of an import. */                                        \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// Pairs a city with a protocol.
// Identity attribute: city_protocol_id.
class City_Protocols final : public ManagedObject {
public:
    struct Attr {
        enum : int { CITY_PROTOCOLS_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    CITY_PROTOCOLS_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
