#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QPointer>

class QAbstractItemView;
class RowChooser;

// One row of an ItemListAccessible: a list item named by its text, with the row's state
// (selected, focused, checkable and checked), whose press and toggle actions choose the row
// through the view (RowChooser), as a click does. A checkable row (a star drawn in it) has one
// child, the check box of that star (RowCheckAccessible), and its description names the key that
// presses the star (RowStar).
class ItemRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemRowAccessible(QAbstractItemView* view, RowChooser* chooser, const QModelIndex& index);
    ~ItemRowAccessible() override;

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    QModelIndex index() const { return m_index; }
    QAbstractItemView* view() const { return m_view; }

private:
    bool isCheckable() const;

    QPointer<QAbstractItemView> m_view;
    RowChooser* m_chooser;
    QPersistentModelIndex m_index;
    mutable QAccessible::Id m_check = 0;
};
