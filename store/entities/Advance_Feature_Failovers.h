#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of Advance_Feature_Failovers, in stored order: name and type. Each expands to the Attr
// enumerator, the accessors and the entry of describe().
#define ADVANCE_FEATURE_FAILOVERS_ATTRIBUTES(X)                                                              \
    X(advance_feature_failover_id, Int16)                                                                    \
    X(advance_feature_id, Int16)                                                                             \
    X(failover_id, Int16)                                                                                    \
    X(country_id, Int16)                                                                                     \
    X(protocol_id, Int16)                                                                                    \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// Pairs an advanced feature with a failover host (Failovers.failover_id).
// Identity attribute: advance_feature_failover_id.
class Advance_Feature_Failovers final : public ManagedObject {
public:
    struct Attr {
        enum : int { ADVANCE_FEATURE_FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    ADVANCE_FEATURE_FAILOVERS_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
