#include "CustomTextField.h"

#include "FieldLimits.h"
#include "FocusRing.h"
#include "PastedText.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

void CustomTextField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    // The field repaints itself whenever the focus comes or goes.
    if (FocusRing::isShown(this)) {
        QPainter painter(this);
        FocusRing::paint(painter, QRectF(rect()), 4);
    }
}

QString CustomTextField::fitted(const QString& text) const {
    return FieldLimits::fitting(text, maxLength() - (this->text().size() - selectedText().size()));
}

void CustomTextField::pastePlainText(QClipboard::Mode mode) {
    if (isReadOnly()) {
        return;
    }
    const std::optional<QString> text = PastedText::of(QGuiApplication::clipboard()->mimeData(mode));
    if (text && (!text->isEmpty() || hasSelectedText())) {
        insert(fitted(*text)); // the toolkit's insertion: one step to undo, any validator applies
    }
}

void CustomTextField::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Paste) {
        pastePlainText(QClipboard::Clipboard);
        event->accept();
        return;
    }
    // A character typed that the limit has no room for whole (a pair of surrogates with room for one)
    // goes in as far as whole characters fit.
    const QString typed = event->text();
    if (!typed.isEmpty() && !(event->modifiers() & Qt::ControlModifier) && fitted(typed) != typed) {
        QKeyEvent fitting(event->type(), event->key(), event->modifiers(), fitted(typed),
                          event->isAutoRepeat(), ushort(event->count()));
        if (!fitting.text().isEmpty()) {
            QLineEdit::keyPressEvent(&fitting);
        }
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CustomTextField::inputMethodEvent(QInputMethodEvent* event) {
    const QString committed = event->commitString();
    if (committed.isEmpty() || fitted(committed) == committed) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent fitting(event->preeditString(), event->attributes());
    fitting.setCommitString(fitted(committed), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&fitting);
}

void CustomTextField::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes what is selected on the display, where the display has a selection.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        !isReadOnly()) {
        deselect();
        pastePlainText(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CustomTextField::contextMenuEvent(QContextMenuEvent* event) {
    // The toolkit's menu, its Paste (the action the toolkit connected to its own paste) pasting the
    // plain text alone.
    QPointer<QMenu> menu = createStandardContextMenu();
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // (The toolkit connects it by the names of the signal and the slot.)
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste()))) {
            connect(action, &QAction::triggered, this, [this] { pastePlainText(QClipboard::Clipboard); });
            // Enabled by what this paste takes (the toolkit's asked the clipboard for text of any kind).
            action->setEnabled(
                !isReadOnly() &&
                !PastedText::of(QGuiApplication::clipboard()->mimeData()).value_or(QString()).isEmpty());
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}
