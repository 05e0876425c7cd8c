#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of Country_Advance_Feature, in stored order: name and type. Each expands to the Attr
// enumerator, the accessors and the entry of describe().
#define COUNTRY_ADVANCE_FEATURE_ATTRIBUTES(X)                                                                \
    X(country_advance_feature_id, Int16)                                                                     \
    X(advance_feature_id, Int16)                                                                             \
    X(country_id, Int16)                                                                                     \
    X(purpose_id, Int16)                                                                                     \
    X(status, Int16)                                                                                         \
    /* 1: the row is removed by the purge at the end of an import. */                                        \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// Pairs a country with an advanced feature, per purpose.
// Identity attribute: country_advance_feature_id.
class Country_Advance_Feature final : public ManagedObject {
public:
    struct Attr {
        enum : int { COUNTRY_ADVANCE_FEATURE_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    COUNTRY_ADVANCE_FEATURE_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
