#pragma once

#include "WithinReachAccessible.h"

#include <QHash>

class QAbstractItemView;
class ItemRowAccessible;
class RowChooser;

// The accessible interface of a one-column item view whose rows are chosen as a click chooses
// them (RowChooser): a list whose children are its rows and nothing else (no headers, no scroll
// bars). The toolkit's own interface selects a row straight in the selection model, past the
// view's rules (a menu locked while connecting) and its handlers (choosing the selected row
// again); these rows' actions go to the view instead. Out of a user's reach (behind a sheet, under a
// cover) it takes no focus from assistive technology either.
class ItemListAccessible : public WithinReachAccessible {
public:
    ItemListAccessible(QAbstractItemView* view, RowChooser* chooser);
    ~ItemListAccessible() override;

    QAccessible::Role role() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    // While the list has the focus, the row the keyboard stands on.
    QAccessibleInterface* focusChild() const override;

    QAbstractItemView* view() const;
    RowChooser* chooser() const { return m_chooser; }

private:
    RowChooser* m_chooser;
    // The row interfaces handed out, by row; made again when the row at a position changed.
    mutable QHash<int, QAccessible::Id> m_rows;
};
