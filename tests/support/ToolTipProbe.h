#pragma once

// Resting the pointer on a word of a text view, as the application does it: a tool-tip event sent
// to the view's viewport (handed on to the view when the viewport does not take it), and the tip
// then on screen read as assistive technology reads it, that is as the text it shows.

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <optional>

namespace ToolTipProbe {

// The tool tip's label while a tip is on screen.
inline QLabel* shownTip() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("QTipLabel") && window->isVisible()) {
            return qobject_cast<QLabel*>(window);
        }
    }
    return nullptr;
}

// The text the tip shows after the pointer rested on the middle of the first occurrence of the
// word; none when no tip came up (or the word is not in the view).
inline std::optional<QString> restOn(QTextEdit& view, const QString& word) {
    QToolTip::hideText();
    const QTextCursor found = view.document()->find(word);
    if (found.isNull()) {
        return std::nullopt;
    }
    QTextCursor middle(view.document());
    middle.setPosition(found.selectionStart() + int(word.size()) / 2);
    const QPoint at = view.cursorRect(middle).center();
    QHelpEvent rest(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &rest);
    QLabel* tip = shownTip();
    if (!tip) {
        return std::nullopt;
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(tip);
    return accessible ? accessible->text(QAccessible::Name) : tip->text();
}

} // namespace ToolTipProbe
