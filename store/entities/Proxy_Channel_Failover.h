#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of Proxy_Channel_Failover, in stored order: name and type. Each expands to the Attr
// enumerator, the accessors and the entry of describe().
#define PROXY_CHANNEL_FAILOVER_ATTRIBUTES(X)                                                                 \
    X(failover_id, Int16)                                                                                    \
    /* The host name or address to dial. */                                                                  \
    X(failover, Address)                                                                                     \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// A failover host for a streaming channel.
// Identity attribute: failover_id.
class Proxy_Channel_Failover final : public ManagedObject {
public:
    struct Attr {
        enum : int { PROXY_CHANNEL_FAILOVER_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    PROXY_CHANNEL_FAILOVER_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
