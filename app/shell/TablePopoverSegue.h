#pragma once

#include "StoryboardSegue.h"

#include <QAbstractItemView>
#include <QPointer>

// Shows the destination in a pop-up next to the table's selected row: anchored at the row's cell
// when it is on screen, else at the whole table, on the preferred edge. A transient (or
// semi-transient) pop-up closes on a click elsewhere. The table is held weakly: once it has gone the
// segue does nothing.
class TablePopoverSegue : public StoryboardSegue {
    Q_OBJECT
public:
    using StoryboardSegue::StoryboardSegue;

    enum class PopoverBehavior { applicationDefined, transient, semitransient };

    QPointer<QAbstractItemView> tableView;
    Qt::Edge preferredEdge = Qt::RightEdge;
    PopoverBehavior popoverBehavior = PopoverBehavior::transient;

    void perform() override;
};
