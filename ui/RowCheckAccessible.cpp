/*
 * Presents the star in a list row as a check box of its own, holding nothing but the row. Each
 * answer about the star is asked anew of the row or, by the row's index, of RowStar. isValid()
 * comes before the star's state and actions, and doAction() and the key bindings go by what
 * actionNames() offers at that moment.
 */
#include "RowCheckAccessible.h"

#include "ItemRowAccessible.h"
#include "RowStar.h"

#include <QAbstractItemView>

RowCheckAccessible::RowCheckAccessible(ItemRowAccessible* row)
    : m_row(row) {}

bool RowCheckAccessible::isValid() const {
    // The row is asked first: its index is used only while the row is valid.
    return m_row->isValid() && RowStar::has(m_row->index());
}

QAccessibleInterface* RowCheckAccessible::parent() const {
    return m_row;
}

QString RowCheckAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name:
        return QStringLiteral("Favourite");
    case QAccessible::Description:
        return RowStar::description();
    default:
        // Value is empty too; whether the star is on is told by state().
        return {};
    }
}

QRect RowCheckAccessible::rect() const {
    // The star is drawn inside the row; the row's rectangle is where a pointer reaches it.
    return m_row->rect();
}

bool RowCheckAccessible::isChecked() const {
    return isValid() && RowStar::isOn(m_row->index());
}

QAccessible::State RowCheckAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        // Returned alone, without asking the star or the row further.
        state.invalid = true;
        return state;
    }
    state.checkable = true;
    state.checked = isChecked();
    // The star has no reach of its own: it is disabled or invisible with its row.
    state.disabled = m_row->state().disabled;
    state.invisible = m_row->state().invisible;
    return state;
}

QStringList RowCheckAccessible::actionNames() const {
    // Out of reach with its row.
    if (!isValid() || state().disabled || m_row->actionNames().isEmpty()) {
        return {};
    }
    return {toggleAction(), pressAction()};
}

void RowCheckAccessible::doAction(const QString& actionName) {
    // Asked again at the call, because a caller may hold a name from before the row went out of
    // reach.
    if ((actionName != toggleAction() && actionName != pressAction()) ||
        !actionNames().contains(actionName)) {
        return;
    }
    RowStar::press(m_row->index());
}

QStringList RowCheckAccessible::keyBindingsForAction(const QString& actionName) const {
    // No key is named for an action not on offer; both actions share the one key.
    if (!actionNames().contains(actionName)) {
        return {};
    }
    // The key that presses the star of the row the keyboard stands on.
    return {RowStar::shortcut().toString(QKeySequence::NativeText)};
}
