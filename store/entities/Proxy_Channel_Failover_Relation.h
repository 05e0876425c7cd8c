#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of Proxy_Channel_Failover_Relation, in stored order: name and type. Each expands to the Attr
// enumerator, the accessors and the entry of describe().
#define PROXY_CHANNEL_FAILOVER_RELATION_ATTRIBUTES(X)                                                        \
    X(relation_id, Int16)                                                                                    \
    X(channel_id, Int16)                                                                                     \
    X(protocol_id, Int16)                                                                                    \
    X(failover_id, Int16)                                                                                    \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// Pairs a streaming channel and a protocol with a channel failover host (Proxy_Channel_Failover.failover_id).
// Identity attribute: relation_id.
class Proxy_Channel_Failover_Relation final : public ManagedObject {
public:
    struct Attr {
        enum : int { PROXY_CHANNEL_FAILOVER_RELATION_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    PROXY_CHANNEL_FAILOVER_RELATION_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
