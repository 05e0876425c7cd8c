#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of City_Failovers, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define CITY_FAILOVERS_ATTRIBUTES(X)                                                                         \
    X(city_failover_id, Int16)                                                                               \
    X(city_id, Int16)                                                                                        \
    X(failover_id, Int16)                                                                                    \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// Pairs a city with a failover host (Failovers.failover_id).
// Identity attribute: city_failover_id.
class City_Failovers final : public ManagedObject {
public:
    struct Attr {
        enum : int { CITY_FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    CITY_FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
