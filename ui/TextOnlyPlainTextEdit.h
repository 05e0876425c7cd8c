#pragma once

#include <QPlainTextEdit>

// The plain text edit every multi-line and growing field of the program is built on: a paste (the
// keys, the context menu, the selection's middle click) and a drop insert only what offers text,
// by the toolkit's own rule of what a drop may insert. A clipboard with no text (an image, nothing
// at all, or an owner that offers no format) pastes nothing: Qt 6.4's plain text edit reads past
// the end of the clipboard's list of formats when that list is empty, and ends the program.
class TextOnlyPlainTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override;
};
