#include "TextOnlyPlainTextEdit.h"

void TextOnlyPlainTextEdit::insertFromMimeData(const QMimeData* source) {
    // What a drop is refused for inserts nothing when pasted either; only then does the toolkit's
    // own insertion look at the source's formats.
    if (source && canInsertFromMimeData(source)) {
        QPlainTextEdit::insertFromMimeData(source);
    }
}
