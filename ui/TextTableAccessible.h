#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QTableWidget;

// The accessible interface of a TextTable: a table whose children are its cells, row by row, each
// named by its text, read-only and offering no action.
class TextTableAccessible : public QAccessibleWidget {
public:
    explicit TextTableAccessible(QTableWidget* table);
    ~TextTableAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QTableWidget* table() const;

private:
    // The cell interfaces handed out, by position; made again when the cell there changed.
    mutable QHash<int, QAccessible::Id> m_cells;
};
