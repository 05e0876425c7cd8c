#pragma once

#include "ui/ChoosingItemView.h"

#include <QTableWidget>
#include <functional>

class MenuCell;

// The side menu's table: one column of MenuCell rows, single selection. The user's clicks select a
// row only when the gate allows it; selecting from code always works. A click on the row that is
// already selected reports that row again, so that its handling runs anew. Return or Space on the
// row the keyboard stands on and a row's accessible actions choose it by the same rules (chooseRow);
// Tab leaves the menu for the screen's controls (ChoosingItemView).
class SideMenuTable : public ChoosingItemView<QTableWidget> {
    Q_OBJECT
public:
    explicit SideMenuTable(QWidget* parent = nullptr);

    // May the user select the row?
    void setShouldSelectRow(std::function<bool(int row)> gate) { m_shouldSelectRow = std::move(gate); }

    // Makes the rows anew: the number of rows, and each row's cell from the maker.
    void reloadData(int rowCount, const std::function<MenuCell*(int row)>& makeCell);

    MenuCell* cellAt(int row) const;
    // The selected row, -1 with none.
    int selectedRow() const;
    // Selects the row (and no other), from code.
    void selectRowIndex(int row);
    // The user chose the row (a row's accessible action): what a click on it does. Nothing when the
    // gate refuses it; the selected row is reported again; another row is selected.
    void chooseRow(int row) override;
    // The gate's answer for the row.
    bool mayChooseRow(int row) const override { return userMaySelect(row); }

    // The keyboard stands on a row of the menu: the menu has the focus, which the keyboard brought.
    bool isKeyboardOnRow() const { return m_keyboardOnRow; }

signals:
    // The selected row changed (-1: none), or the user clicked the selected row again.
    void selectionDidChange(int row);
    // The keyboard came to a row of the menu, or left the menu.
    void keyboardOnRowChanged(bool onRow);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool userMaySelect(int row) const { return !m_shouldSelectRow || m_shouldSelectRow(row); }
    // Rings the row the keyboard stands on while the menu has the focus, and no other.
    void showKeyboardRow();

    std::function<bool(int)> m_shouldSelectRow;
    bool m_keyboardOnRow = false;
};
