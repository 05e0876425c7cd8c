#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

class Advance_Features;
class Channels;
class Countries;

// The attributes of Purposes, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define PURPOSES_ATTRIBUTES(X)                                                                               \
    /* Catalogue id. */                                                                                      \
    X(purpose_id, Int16)                                                                                     \
    X(purpose_title, Name)                                                                                   \
    X(purpose_cta, Name)                                                                                     \
    X(purpose_icon_url, Address)                                                                             \
    X(purpose_description, Message)                                                                          \
    X(purpose_screen_template, Int16)                                                                        \
    X(purpose_recommendedProtocol, Int16)                                                                    \
    X(status, Int16)                                                                                         \
    /* 1: the row is removed by the purge at the end of an import. */                                        \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// A connection purpose (streaming, secure downloading, unblocking, ...).
// Identity attribute: purpose_id.
class Purposes final : public ManagedObject {
public:
    struct Attr {
        enum : int { PURPOSES_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };
    struct Rel {
        enum : int { countries, channels, advancefeature };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    PURPOSES_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)

    QList<std::shared_ptr<Countries>> countries() const;
    void set_countries(const QList<std::shared_ptr<Countries>>& value);

    QList<std::shared_ptr<Channels>> channels() const;
    void set_channels(const QList<std::shared_ptr<Channels>>& value);

    QList<std::shared_ptr<Advance_Features>> advancefeature() const;
    void set_advancefeature(const QList<std::shared_ptr<Advance_Features>>& value);
};
