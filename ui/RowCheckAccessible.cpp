#include "RowCheckAccessible.h"

#include "ItemRowAccessible.h"

#include <QAbstractItemView>

RowCheckAccessible::RowCheckAccessible(ItemRowAccessible* row)
    : m_row(row) {}

bool RowCheckAccessible::isValid() const {
    return m_row->isValid() && m_row->index().flags().testFlag(Qt::ItemIsUserCheckable);
}

QWindow* RowCheckAccessible::window() const {
    return m_row->window();
}

QAccessibleInterface* RowCheckAccessible::parent() const {
    return m_row;
}

QString RowCheckAccessible::text(QAccessible::Text t) const {
    return t == QAccessible::Name ? QStringLiteral("Favourite") : QString();
}

QRect RowCheckAccessible::rect() const {
    // The star is drawn inside the row; the row's rectangle is where a pointer reaches it.
    return m_row->rect();
}

bool RowCheckAccessible::isChecked() const {
    return isValid() && m_row->index().data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

QAccessible::State RowCheckAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.checkable = true;
    state.checked = isChecked();
    state.disabled = m_row->state().disabled;
    state.invisible = m_row->state().invisible;
    return state;
}

void* RowCheckAccessible::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList RowCheckAccessible::actionNames() const {
    if (!isValid() || state().disabled) {
        return {};
    }
    return {toggleAction(), pressAction()};
}

void RowCheckAccessible::doAction(const QString& actionName) {
    if ((actionName != toggleAction() && actionName != pressAction()) ||
        !actionNames().contains(actionName)) {
        return;
    }
    const QModelIndex index = m_row->index();
    auto* model = const_cast<QAbstractItemModel*>(index.model());
    model->setData(index, isChecked() ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
