#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of Failovers, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define FAILOVERS_ATTRIBUTES(X)                                                                              \
    X(failover_id, Int16)                                                                                    \
    /* The host name or address to dial; sort key of the failover list. */                                   \
    X(failover, SortedAddress)                                                                               \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// A failover host for a connection choice.
// Identity attribute: failover_id.
class Failovers final : public ManagedObject {
public:
    struct Attr {
        enum : int { FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
