#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of Data_Centers, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define DATA_CENTERS_ATTRIBUTES(X)                                                                           \
    X(datacenter_id, Int16)                                                                                  \
    X(datacenter_name, Name)                                                                                 \
    /* Id of its country. */                                                                                 \
    X(datacenter_country_id, Int16)                                                                          \
    /* Id of its city. */                                                                                    \
    X(datacenter_city_id, Int16)                                                                             \
    X(datacenter_host_name, Address)                                                                         \
    X(datacenter_ping_ip_address, Address)                                                                   \
    X(status, Int16)                                                                                         \
    /* 1: the row is removed by the purge at the end of an import. */                                        \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// A data centre.
// Identity attribute: datacenter_id.
class Data_Centers final : public ManagedObject {
public:
    struct Attr {
        enum : int { DATA_CENTERS_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    DATA_CENTERS_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
