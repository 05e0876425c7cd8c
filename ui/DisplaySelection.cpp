#include "DisplaySelection.h"

#include <QClipboard>
#include <QGuiApplication>

namespace DisplaySelection {

void giveUpIfFrom(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (text.isEmpty() || !clipboard->supportsSelection() || !clipboard->ownsSelection()) {
        return;
    }
    // This program's own selection: read without asking the display.
    const QString held = clipboard->text(QClipboard::Selection);
    if (!held.isEmpty() && text.contains(held)) {
        clipboard->clear(QClipboard::Selection);
    }
}

} // namespace DisplaySelection
