/*
 * Reads and flips a row's star purely through its item flags and check state, so it needs no view.
 */
#include "RowStar.h"

#include <QAbstractItemModel>
#include <QKeyEvent>

namespace RowStar {

QKeySequence shortcut() {
    return QKeySequence(Qt::CTRL | Qt::Key_D);
}

bool isShortcut(const QKeyEvent* event) {
    // The modifiers must match exactly: Ctrl+Shift+D is not the shortcut.
    return event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_D);
}

QString description() {
    return shortcut().toString(QKeySequence::NativeText) +
           QStringLiteral(": add to or remove from the favourites");
}

bool has(const QModelIndex& row) {
    return row.isValid() && row.flags().testFlag(Qt::ItemIsUserCheckable);
}

bool isOn(const QModelIndex& row) {
    // A partially checked row counts as off, so pressing it checks it.
    return has(row) && row.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

bool press(const QModelIndex& row) {
    if (!has(row) || !row.flags().testFlag(Qt::ItemIsEnabled)) {
        return false;
    }
    // An index gives out its model as const, while setData needs it mutable; the model's own
    // answer is returned, so a refused change reads as false.
    auto* model = const_cast<QAbstractItemModel*>(row.model());
    return model->setData(row, isOn(row) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

} // namespace RowStar
