#include "SecretTextEvents.h"

#include "SecretText.h"

#include <QAccessible>
#include <QLineEdit>
#include <memory>

namespace {

// What had the place in front of the bridge before us: it receives what we pass on.
QAccessible::UpdateHandler g_next = nullptr;

void passOn(QAccessibleEvent* event);

// An insertion or removal as the same change of as many marks.
template <class Change>
std::unique_ptr<QAccessibleEvent> withMarks(const QLineEdit* field, const Change* change,
                                            const QString& text) {
    auto copy = std::make_unique<Change>(change->object(), change->changePosition(),
                                         SecretText::marks(field, text.size()));
    copy->setCursorPosition(change->cursorPosition());
    return copy;
}

void maskSecretLetters(QAccessibleEvent* event) {
    const auto* field = qobject_cast<const QLineEdit*>(event->object());
    if (!field || !SecretText::isSecret(field)) {
        passOn(event);
        return;
    }
    std::unique_ptr<QAccessibleEvent> masked;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* inserted = static_cast<const QAccessibleTextInsertEvent*>(event);
        masked = withMarks(field, inserted, inserted->textInserted());
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<const QAccessibleTextRemoveEvent*>(event);
        masked = withMarks(field, removed, removed->textRemoved());
        break;
    }
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<const QAccessibleTextUpdateEvent*>(event);
        auto copy = std::make_unique<QAccessibleTextUpdateEvent>(
            event->object(), updated->changePosition(),
            SecretText::marks(field, updated->textRemoved().size()),
            SecretText::marks(field, updated->textInserted().size()));
        copy->setCursorPosition(updated->cursorPosition());
        masked = std::move(copy);
        break;
    }
    default:
        // The other events of a field carry no text of it (caret, selection offsets, state).
        break;
    }
    if (masked) {
        masked->setChild(event->child());
        passOn(masked.get());
    } else {
        passOn(event);
    }
}

void passOn(QAccessibleEvent* event) {
    if (g_next) {
        g_next(event);
        return;
    }
    // No handler before us: the bridge itself, as the toolkit would have called it.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(maskSecretLetters);
}

} // namespace

namespace SecretTextEvents {

void install() {
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(maskSecretLetters);
    if (before != maskSecretLetters) {
        g_next = before;
    }
}

} // namespace SecretTextEvents
