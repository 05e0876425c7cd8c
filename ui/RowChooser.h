#pragma once

#include <QtGlobal>

// An item view whose rows assistive technology operates through ItemListAccessible: the row's
// press and toggle actions call chooseRow, which must take the path a pointer click on the row
// takes (the same rules, the same handlers). A view implements it beside its QObject base.
class RowChooser {
public:
    virtual ~RowChooser() = default;

    // The user chose the row, as a click on it does.
    virtual void chooseRow(int row) = 0;
    // Whether choosing the row would be taken now; a row that would be refused (a menu locked
    // while connecting) reads as disabled to assistive technology.
    virtual bool mayChooseRow(int row) const {
        Q_UNUSED(row);
        return true;
    }
    // Whether the row holds the list's present choice (a drop-down's value), which assistive
    // technology reads as selected although the view's selection, the user's next choice, is empty.
    virtual bool isChosenRow(int row) const {
        Q_UNUSED(row);
        return false;
    }

protected:
    RowChooser() = default;
    RowChooser(const RowChooser&) = default;
    RowChooser& operator=(const RowChooser&) = default;
};
