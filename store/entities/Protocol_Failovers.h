#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of Protocol_Failovers, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define PROTOCOL_FAILOVERS_ATTRIBUTES(X)                                                                     \
    X(protocol_failover_id, Int16)                                                                           \
    X(protocol_id, Int16)                                                                                    \
    X(failover_id, Int16)                                                                                    \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// Pairs a protocol with a failover host (Failovers.failover_id).
// Identity attribute: protocol_failover_id.
class Protocol_Failovers final : public ManagedObject {
public:
    struct Attr {
        enum : int { PROTOCOL_FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    PROTOCOL_FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
