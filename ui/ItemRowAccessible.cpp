/*
 * Describes one row to assistive technology from the model's current data and passes its actions
 * to the RowChooser. The row is held by a persistent index, so it follows its data when other rows
 * come or go. Texts, geometry, state and actions all start from isValid(). Actions depend on
 * state(): actionNames() offers none for a disabled row, and doAction() consults actionNames()
 * again before choosing.
 */
#include "ItemRowAccessible.h"

#include "RowCheckAccessible.h"
#include "RowChooser.h"
#include "RowStar.h"
#include "UserReach.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

ItemRowAccessible::ItemRowAccessible(QAbstractItemView* view, RowChooser* chooser, const QModelIndex& index)
    : m_view(view)
    , m_chooser(chooser)
    , m_index(index) {}

ItemRowAccessible::~ItemRowAccessible() {
    // The check box is registered apart from the row, so it would outlive it, holding a pointer to
    // a deleted parent.
    if (m_check) {
        QAccessible::deleteAccessibleInterface(m_check);
    }
}

bool ItemRowAccessible::isValid() const {
    // The view may be destroyed first, the row removed, or the view given another model; in that
    // last case the index can still be valid, hence the model comparison.
    return m_view && m_index.isValid() && m_index.model() == m_view->model();
}

QWindow* ItemRowAccessible::window() const {
    QAccessibleInterface* list = parent();
    return list ? list->window() : nullptr;
}

QAccessibleInterface* ItemRowAccessible::parent() const {
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

bool ItemRowAccessible::isCheckable() const {
    return isValid() && m_index.flags().testFlag(Qt::ItemIsUserCheckable);
}

QAccessibleInterface* ItemRowAccessible::child(int index) const {
    if (index != 0 || !isCheckable()) {
        return nullptr;
    }
    // Made on first request and kept until the row is deleted. If the row stops being checkable,
    // the interface stays registered but is no longer handed out.
    if (!m_check) {
        m_check = QAccessible::registerAccessibleInterface(
            new RowCheckAccessible(const_cast<ItemRowAccessible*>(this)));
    }
    return QAccessible::accessibleInterface(m_check);
}

int ItemRowAccessible::childCount() const {
    return isCheckable() ? 1 : 0;
}

int ItemRowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Comparing with the stored id avoids creating a check box just to answer.
    return child && m_check && child == QAccessible::accessibleInterface(m_check) ? 0 : -1;
}

QAccessibleInterface* ItemRowAccessible::childAt(int, int) const {
    // No position leads to the check box; it is reached through child(0).
    return nullptr;
}

QString ItemRowAccessible::text(QAccessible::Text t) const {
    if (!isValid()) {
        return {};
    }
    switch (t) {
    case QAccessible::Name: {
        const QString accessible = m_index.data(Qt::AccessibleTextRole).toString();
        return accessible.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : accessible;
    }
    case QAccessible::Description: {
        const QString described = m_index.data(Qt::AccessibleDescriptionRole).toString();
        // A row with a star tells the key that presses it.
        return described.isEmpty() && isCheckable() ? RowStar::description() : described;
    }
    default:
        return {};
    }
}

void ItemRowAccessible::setText(QAccessible::Text, const QString&) {
    // The rows' texts come from the lists' data; assistive technology does not edit them.
}

QRect ItemRowAccessible::rect() const {
    if (!isValid()) {
        return {};
    }
    // Clipped to the viewport: a row 40 high at y = -10 gives a rectangle 30 high. A row scrolled
    // out entirely gives an empty one, which state() reports as invisible.
    const QRect shown = m_view->visualRect(m_index).intersected(m_view->viewport()->rect());
    if (shown.isEmpty()) {
        return {};
    }
    return shown.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role ItemRowAccessible::role() const {
    return QAccessible::ListItem;
}

QAccessible::State ItemRowAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const Qt::ItemFlags flags = m_index.flags();
    // A row the list would refuse (its rules, or a list not on show) is no row a user can use.
    state.disabled = !flags.testFlag(Qt::ItemIsEnabled) || !m_view->isEnabled() ||
                     !m_chooser->mayChooseRow(m_index.row()) || !UserReach::isShown(m_view);
    state.selectable = flags.testFlag(Qt::ItemIsSelectable);
    // Either source is enough: the view's selection or the chooser's own notion of the chosen row.
    state.selected = (m_view->selectionModel() && m_view->selectionModel()->isSelected(m_index)) ||
                     m_chooser->isChosenRow(m_index.row());
    // Depends on disabled being set above. The mask tests the Tab bit, so a view focused by click
    // alone has no focusable rows.
    state.focusable = !state.disabled && (m_view->focusPolicy() & Qt::TabFocus);
    state.focused = m_view->hasFocus() && m_view->currentIndex() == QModelIndex(m_index);
    state.invisible = rect().isEmpty();
    if (flags.testFlag(Qt::ItemIsUserCheckable)) {
        state.checkable = true;
        state.checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    return UserReach::asSeen(state, m_view);
}

void* ItemRowAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters: the result is a void pointer, and with two base classes the action part
    // lies at another address than the object's start.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList ItemRowAccessible::actionNames() const {
    // The state is computed afresh on each call, so the offer follows the list's rules of the
    // moment.
    if (!isValid() || state().disabled || !UserReach::canAct(m_view)) {
        return {};
    }
    // Press, and toggle, the action the toolkit's rows offered: both choose the row.
    return {pressAction(), toggleAction()};
}

void ItemRowAccessible::doAction(const QString& actionName) {
    // The list may have been locked since the names were read, so the action is checked against a
    // fresh offer; an unknown or withdrawn action does nothing.
    if ((actionName == pressAction() || actionName == toggleAction()) && actionNames().contains(actionName)) {
        m_chooser->chooseRow(m_index.row());
    }
}

QStringList ItemRowAccessible::keyBindingsForAction(const QString&) const {
    return {};
}
