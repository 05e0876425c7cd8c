#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of External_Links, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define EXTERNAL_LINKS_ATTRIBUTES(X)                                                                         \
    X(ip_to_location_url, Text)                                                                              \
    X(support, Text)                                                                                         \
    X(privacy_policy, Text)                                                                                  \
    X(terms_conditions, Text)                                                                                \
    X(download_link, Text)                                                                                   \
    X(android_download_link, Text)                                                                           \
    X(windows_download_link, Text)                                                                           \
    X(mac_download_link, Text)                                                                               \
    X(ios_download_link, Text)                                                                               \
    X(share_link, Text)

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
