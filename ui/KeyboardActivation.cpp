#include "KeyboardActivation.h"

#include "ApplicationEventFilter.h"
#include "HeldKeys.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

namespace {

// A check box or radio button: a choice made in a form rather than a command.
bool isChoice(const QAbstractButton* button) {
    return button->isCheckable() && !qobject_cast<const QPushButton*>(button);
}

// A dialog with a default button shown, which Return presses from the dialog's choices.
bool hasDefaultButton(const QWidget* window) {
    if (!qobject_cast<const QDialog*>(window)) {
        return false;
    }
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    return std::any_of(buttons.cbegin(), buttons.cend(),
                       [](const QPushButton* b) { return b->isDefault() && b->isVisible(); });
}

class ReturnClicksButtons : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (qobject_cast<QDialog*>(watched)) {
            // Return that no control of the dialog took: the dialog presses its default button.
            if (key->isAutoRepeat() && KeyboardActivation::presses(key) && key->key() != Qt::Key_Space) {
                key->accept();
                return true; // held: it pressed once already
            }
            return false;
        }
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled()) {
            return false;
        }
        // Space is the button's own key.
        if (key->key() == Qt::Key_Space || !KeyboardActivation::presses(key)) {
            return false;
        }
        if (key->isAutoRepeat()) {
            // Held: it pressed once already. (A dialog's push button would click itself again for
            // each repeat, whatever modifiers are down.)
            key->accept();
            return true;
        }
        if (!KeyboardActivation::activates(key)) {
            return false; // with a modifier: as the toolkit answers it
        }
        if (isChoice(button) && hasDefaultButton(button->window())) {
            return false; // the dialog's default button answers it
        }
        button->click();
        return true;
    }
};

} // namespace

namespace KeyboardActivation {

void install() {
    // Repeats are marked before any control sees them, whichever filter was installed first: each
    // key comes to its window (where the marks are made) before it comes to a control.
    HeldKeys::install();
    installApplicationEventFilterOnce<ReturnClicksButtons>();
}

bool activates(const QKeyEvent* event) {
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && presses(event);
}

bool presses(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        return true;
    default:
        return false;
    }
}

} // namespace KeyboardActivation
