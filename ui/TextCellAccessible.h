/*
 * Describes a table cell to assistive technology without a QObject behind it: object() is null,
 * and the cell is tied to the accessible tree through parent(), the table's own interface.
 */
#pragma once

#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QPointer>

class QTableWidget;

// One cell of a TextTableAccessible: named by its text, read-only, with no action and no children.
class TextCellAccessible : public QAccessibleInterface {
public:
    TextCellAccessible(QTableWidget* table, const QModelIndex& index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;

    QModelIndex index() const { return m_index; }
    QTableWidget* table() const { return m_table; }

private:
    // Turns null when the table is destroyed, so an interface that outlives it reads as invalid.
    QPointer<QTableWidget> m_table;
    // Follows the cell as rows move: after one row is inserted above, row 3 becomes row 4.
    QPersistentModelIndex m_index;
};
