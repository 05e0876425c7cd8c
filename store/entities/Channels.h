#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

class Countries;
class Purposes;

// The attributes of Channels, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define CHANNELS_ATTRIBUTES(X)                                                                               \
    X(channels_id, Int16)                                                                                    \
    X(channels_title, Name)                                                                                  \
    /* A text, unlike the purpose's number. */                                                               \
    X(channels_recommend_protocol, Identifier)                                                               \
    /* Id of its purpose. */                                                                                 \
    X(purpose_id, Int16)                                                                                     \
    X(status, Int16)                                                                                         \
    /* 1: the row is removed by the purge at the end of an import. */                                        \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// A channel of a purpose.
// Identity attribute: channels_id.
class Channels final : public ManagedObject {
public:
    struct Attr {
        enum : int { CHANNELS_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };
    struct Rel {
        enum : int { countries, purposes };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    CHANNELS_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)

    std::shared_ptr<Countries> countries() const;
    void set_countries(const std::shared_ptr<Countries>& value);

    std::shared_ptr<Purposes> purposes() const;
    void set_purposes(const std::shared_ptr<Purposes>& value);
};
