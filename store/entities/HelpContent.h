#pragma once

#include "store/EntityAttributes.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// The attributes of HelpContent, in stored order: name and type. Each expands to the Attr enumerator,
// the accessors and the entry of describe().
#define HELPCONTENT_ATTRIBUTES(X)                                                                            \
    X(contentID, Int16)                                                                                      \
    /* The question. */                                                                                      \
    X(contentTitle, Message)                                                                                 \
    /* The answer (HTML). */                                                                                 \
    X(contentDescription, Markup)                                                                            \
    /* Display order. */                                                                                     \
    X(sort_order, Int16)                                                                                     \
    X(is_deleted, Int16)                                                                                     \
    X(is_updated, Int16)

// A help article: a question and its answer.
// Identity attribute: contentID.
class HelpContent final : public ManagedObject {
public:
    struct Attr {
        enum : int { HELPCONTENT_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    HELPCONTENT_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
};
