#pragma once

#include "ChoosingItemView.h"

#include <QPointer>
#include <QTableWidget>

class QRect;

// A drop-down list of one column laid over a screen, under the control that opens it. It chooses
// from its selection: a click on a row, Return or Space on the row the arrows moved to, and a row's
// accessible action select that row, and the selection is reported (rowSelected) for the owner to
// store the choice and close the list. Escape closes it, and so does the keyboard focus leaving it
// for another control; neither selects anything. Opened, it takes the keyboard focus and follows
// its control in the focus chain; closed while it has the focus, it gives the focus back to that
// control.
class PopUpList : public ChoosingItemView<QTableWidget> {
    Q_OBJECT
public:
    explicit PopUpList(QWidget* parent = nullptr);

    // Shows the list over its parent at frame (parent coordinates), nothing selected and the
    // keyboard on the row of the present choice (chosenRow; the first row without one), which
    // assistive technology reads as selected while the list is open; anchor is the control that
    // opened it.
    void popUp(QWidget* anchor, const QRect& frame, int chosenRow = -1);
    // Closes the list without a choice: hidden, nothing selected.
    void dismiss();

    // Selects the row (a row's accessible action, Return or Space), as a click on it does.
    void chooseRow(int row) override;
    bool isChosenRow(int row) const override;

signals:
    // A row was selected: the user's choice.
    void rowSelected(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
    int m_chosenRow = -1;
};
