#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of Country_Failovers, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define COUNTRY_FAILOVERS_ATTRIBUTES(X)                                                                      \
    X(country_failover_id, Int16)                                                                            \
    X(country_id, Int16)                                                                                     \
    X(failover_id, Int16)                                                                                    \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// Pairs a country with a failover host (Failovers.failover_id).
// Identity attribute: country_failover_id.
class Country_Failovers final : public ManagedObject {
public:
    struct Attr {
        enum : int { COUNTRY_FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    COUNTRY_FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
