#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

class Countries;
class Purposes;

// The attributes of Advance_Features, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define ADVANCE_FEATURES_ATTRIBUTES(X)                                                                       \
    X(advance_feature_id, Int16)                                                                             \
    X(name, Name)                                                                                            \
    /* The feature's key for the pre-shared-key request. */                                                  \
    X(slug, Identifier)                                                                                      \
    X(advance_feature_description, Message)                                                                  \
    X(show_configure, Bool)                                                                                  \
    X(status, Int16)                                                                                         \
    /* 1: the row is removed by the purge at the end of an import. */                                        \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// An advanced feature that a country offers for a purpose.
// Identity attribute: advance_feature_id.
class Advance_Features final : public ManagedObject {
public:
    struct Attr {
        enum : int { ADVANCE_FEATURES_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };
    struct Rel {
        enum : int { countries, purposes };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    ADVANCE_FEATURES_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)

    QList<std::shared_ptr<Countries>> countries() const;
    void set_countries(const QList<std::shared_ptr<Countries>>& value);

    QList<std::shared_ptr<Purposes>> purposes() const;
    void set_purposes(const QList<std::shared_ptr<Purposes>>& value);
};
