#include "ScreenFields.h"

#include "DisplaySelection.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace ScreenFields {

void empty(QWidget* view) {
    if (!view) {
        return;
    }
    const QList<QLineEdit*> lines = view->findChildren<QLineEdit*>();
    for (QLineEdit* line : lines) {
        if (!line->isReadOnly() && !line->text().isEmpty()) {
            DisplaySelection::giveUpIfFrom(line->text());
            line->setText(QString()); // a text set anew has no history to undo (a line edit's clear has)
        }
    }
    const QList<QPlainTextEdit*> views = view->findChildren<QPlainTextEdit*>();
    for (QPlainTextEdit* text : views) {
        if (!text->isReadOnly() && !text->document()->isEmpty()) {
            DisplaySelection::giveUpIfFrom(text->toPlainText());
            text->clear(); // its undo history too
        }
    }
}

} // namespace ScreenFields
