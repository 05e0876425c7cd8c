#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// A help article: a question and its answer.
// Identity attribute: contentID.
class HelpContent final : public ManagedObject {
public:
    struct Attr {
        enum : int { contentID, contentTitle, contentDescription, sort_order, is_deleted, is_updated };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    qint16 contentID() const { return int16At(Attr::contentID); }
    void set_contentID(qint16 value) { setInt16At(Attr::contentID, value); }
    // The question.
    std::optional<QString> contentTitle() const { return textAt(Attr::contentTitle); }
    void set_contentTitle(const std::optional<QString>& value) { setTextAt(Attr::contentTitle, value); }
    // The answer (HTML).
    std::optional<QString> contentDescription() const { return textAt(Attr::contentDescription); }
    void set_contentDescription(const std::optional<QString>& value) {
        setTextAt(Attr::contentDescription, value);
    }
    // Display order.
    qint16 sort_order() const { return int16At(Attr::sort_order); }
    void set_sort_order(qint16 value) { setInt16At(Attr::sort_order, value); }
    qint16 is_deleted() const { return int16At(Attr::is_deleted); }
    void set_is_deleted(qint16 value) { setInt16At(Attr::is_deleted, value); }
    qint16 is_updated() const { return int16At(Attr::is_updated); }
    void set_is_updated(qint16 value) { setInt16At(Attr::is_updated, value); }
};
