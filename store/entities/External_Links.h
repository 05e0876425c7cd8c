#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of External_Links, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define EXTERNAL_LINKS_ATTRIBUTES(X)                                                                         \
    X(ip_to_location_url, Address)                                                                           \
    X(support, Address)                                                                                      \
    X(privacy_policy, Address)                                                                               \
    X(terms_conditions, Address)                                                                             \
    X(download_link, Address)                                                                                \
    X(android_download_link, Address)                                                                        \
    X(windows_download_link, Address)                                                                        \
    X(mac_download_link, Address)                                                                            \
    X(ios_download_link, Address)                                                                            \
    X(share_link, Address)

// Addresses of outside pages; the store holds at most one row.
class External_Links final : public ManagedObject {
public:
    struct Attr {
        enum : int { EXTERNAL_LINKS_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    EXTERNAL_LINKS_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
