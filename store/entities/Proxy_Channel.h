#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of Proxy_Channel, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define PROXY_CHANNEL_ATTRIBUTES(X)                                                                          \
    /* Catalogue id; passed to the VPN SDK when dialling by channel. */                                      \
    X(channel_id, Int16)                                                                                     \
    /* Display name and search text. */                                                                      \
    X(channel_name, SearchedName)                                                                            \
    /* The channel's web address. */                                                                         \
    X(channel_url, Address)                                                                                  \
    /* Address of the channel's icon. */                                                                     \
    X(channel_icon_url, Address)                                                                             \
    /* Display order; sort key of the channel list. */                                                       \
    X(channel_order, Int16)                                                                                  \
    X(category_id, Int16)                                                                                    \
    X(category_name, Name)                                                                                   \
    X(status, Int16)                                                                                         \
    /* 1: the row is removed by the purge at the end of an import. */                                        \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// A streaming channel.
// Identity attribute: channel_id.
class Proxy_Channel final : public ManagedObject {
public:
    struct Attr {
        enum : int { PROXY_CHANNEL_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    PROXY_CHANNEL_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
