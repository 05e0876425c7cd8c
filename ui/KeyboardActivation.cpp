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
        if (qobject_cast<QDialog*>(watched)) {
            // Return that no control of the dialog took: the dialog presses its default button.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat() && KeyboardActivation::activates(key) && key->key() != Qt::Key_Space) {
                key->accept();
                return true; // held: it pressed once already
            }
            return false;
        }
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled()) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // Space is the button's own key.
        if (key->key() == Qt::Key_Space || !KeyboardActivation::activates(key)) {
            return false;
        }
        // (A dialog's push button would click itself, and again for each repeat of a held key.)
        if (isChoice(button) && hasDefaultButton(button->window())) {
            return false; // the dialog's default button answers it
        }
        if (!key->isAutoRepeat()) {
            button->click();
        }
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
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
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
