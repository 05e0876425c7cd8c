#include "KeyboardActivation.h"

#include "ApplicationEventFilter.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace {

class ReturnClicksButtons : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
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
        if (qobject_cast<QDialog*>(button->window())) {
            return false; // the dialog's own rules
        }
        if (auto* push = qobject_cast<QPushButton*>(button);
            push && (push->autoDefault() || push->isDefault())) {
            return false; // the button clicks itself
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
