#pragma once

#include "ui/ChoosingItemView.h"

#include <QListView>
#include <functional>

// A list view whose selection is a pick: a change of the selection to a row reports picked(row).
// A table keeps its selection after a pick, so choosing the row that is already selected starts
// nothing (a reload of its rows lets the selection go, as a new list has none). A grid of tiles
// lets go of a selected item at once instead, so the same tile can be chosen again. Return or Space
// on the row the keyboard stands on and a row's accessible actions choose it as a click does
// (chooseRow); the arrows only move the keyboard (ChoosingItemView). A star drawn in a row has its
// own action. When the rows are made anew (a catalogue reply has come), the keyboard stays on the
// row it stood on, found by what the row stands for (RowIdentityRole), or else at its place.
class PickListView : public ChoosingItemView<QListView> {
    Q_OBJECT
public:
    enum class AfterPick { KeepSelection, ClearSelection };
    // The model's role for what a row stands for, the same after a reload (a text; empty: nothing).
    static constexpr int RowIdentityRole = Qt::UserRole + 1;

    explicit PickListView(AfterPick afterPick = AfterPick::KeepSelection, QWidget* parent = nullptr);

    // Call once the model is set (the selection model comes with it).
    void watchSelection();

    // The user chose the row (a row's accessible action): selects it, as a click on it does.
    void chooseRow(int row) override;

signals:
    void picked(int row);

protected:
    // Runs reset, which makes the model's rows anew, and puts the keyboard back on the row it stood
    // on: the row of the same identity, else the row at its place (the last one when there are fewer
    // rows). Nothing is chosen or selected by it.
    void resetKeepingCurrentRow(const std::function<void()>& reset);
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void pickSelectedRow();

    AfterPick m_afterPick;
    // What the row the keyboard came to stands for, taken when it came there: by the time the rows
    // are made anew, the screen's lists (which the model reads) are already the new ones.
    QString m_currentIdentity;
    bool m_clearing = false; // our own clearing is no pick
};
