#pragma once

#include "ui/ChoosingItemView.h"

#include <QListView>

// A list view whose selection is a pick: a change of the selection to a row reports picked(row).
// A table keeps its selection after a pick, so choosing the row that is already selected starts
// nothing (a reload of its rows lets the selection go, as a new list has none). A grid of tiles
// lets go of a selected item at once instead, so the same tile can be chosen again. Return or Space
// on the row the keyboard stands on and a row's accessible actions choose it as a click does
// (chooseRow); the arrows only move the keyboard (ChoosingItemView). A star drawn in a row has its
// own action.
class PickListView : public ChoosingItemView<QListView> {
    Q_OBJECT
public:
    enum class AfterPick { KeepSelection, ClearSelection };

    explicit PickListView(AfterPick afterPick = AfterPick::KeepSelection, QWidget* parent = nullptr);

    // Call once the model is set (the selection model comes with it).
    void watchSelection();

    // The user chose the row (a row's accessible action): selects it, as a click on it does.
    void chooseRow(int row) override;

signals:
    void picked(int row);

private:
    void pickSelectedRow();

    AfterPick m_afterPick;
    bool m_clearing = false; // our own clearing is no pick
};
