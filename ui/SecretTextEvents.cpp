/*
 * Swaps a text-change event of a hiding field for a copy that holds marks. The event's type picks
 * the class to cast to and rebuild, and the incoming event stays unchanged. The caller owns the
 * copy; null means there is nothing to swap.
 */
#include "SecretTextEvents.h"

#include "SecretText.h"

#include <QAccessible>
#include <QLineEdit>

namespace {

// An insertion or removal as the same change of as many marks.
template <class Change>
std::unique_ptr<QAccessibleEvent> withMarks(const QLineEdit* field, const Change* change,
                                            const QString& text) {
    // Removing three characters at position 2 becomes removing three marks at position 2; with
    // NoEcho the text is empty and the position stays.
    auto copy = std::make_unique<Change>(change->object(), change->changePosition(),
                                         SecretText::marks(field, text.size()));
    // The constructor takes no caret, so the reported one has to be copied over.
    copy->setCursorPosition(change->cursorPosition());
    return copy;
}

} // namespace

namespace SecretTextEvents {

std::unique_ptr<QAccessibleEvent> masked(QAccessibleEvent* event) {
    const auto* field = qobject_cast<const QLineEdit*>(event->object());
    if (!field || !SecretText::isSecret(field)) {
        return nullptr;
    }
    std::unique_ptr<QAccessibleEvent> marked;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* inserted = static_cast<const QAccessibleTextInsertEvent*>(event);
        marked = withMarks(field, inserted, inserted->textInserted());
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<const QAccessibleTextRemoveEvent*>(event);
        marked = withMarks(field, removed, removed->textRemoved());
        break;
    }
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<const QAccessibleTextUpdateEvent*>(event);
        // The two lengths are masked separately: replacing five characters with two reports five
        // marks removed and two inserted.
        auto copy = std::make_unique<QAccessibleTextUpdateEvent>(
            event->object(), updated->changePosition(),
            SecretText::marks(field, updated->textRemoved().size()),
            SecretText::marks(field, updated->textInserted().size()));
        copy->setCursorPosition(updated->cursorPosition());
        marked = std::move(copy);
        break;
    }
    default:
        break;
    }
    if (marked) {
        // The copies are built from the object alone, so the child the event was about is carried
        // over here for all three kinds.
        marked->setChild(event->child());
    }
    return marked;
}

} // namespace SecretTextEvents
