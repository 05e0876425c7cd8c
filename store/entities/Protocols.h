#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of Protocols, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define PROTOCOLS_ATTRIBUTES(X)                                                                              \
    /* Catalogue id. */                                                                                      \
    X(protocol_id, Int16)                                                                                    \
    /* Display name. */                                                                                      \
    X(protocol_name, Name)                                                                                   \
    /* The protocol's number. */                                                                             \
    X(protocol_number, Int16)                                                                                \
    /* Description shown in the settings. */                                                                 \
    X(protocol_description, Message)                                                                         \
    /* The protocol's name for the VPN SDK. */                                                               \
    X(slug, Identifier)                                                                                      \
    /* 1 marks the catalogue's default protocol. */                                                          \
    X(is_default, Int16)                                                                                     \
    X(status, Int16)                                                                                         \
    /* 1: the row is removed by the purge at the end of an import. */                                        \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// A VPN protocol that the SDK can dial.
// Identity attribute: protocol_id.
class Protocols final : public ManagedObject {
public:
    struct Attr {
        enum : int { PROTOCOLS_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    PROTOCOLS_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
