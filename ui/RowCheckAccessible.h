#pragma once

#include "LeafAccessible.h"

class ItemRowAccessible;

// The star of a list row as assistive technology sees it: a check box named "Favourite", checked
// while the row is a favourite, whose toggle and press actions press the star. They set the row's
// check state in the model, which the lists' models answer by pressing the star: the handler a
// click on the star reaches (RowStar), as Ctrl+D on the row does. The row's own actions still choose
// the row.
class RowCheckAccessible : public LeafAccessible {
public:
    explicit RowCheckAccessible(ItemRowAccessible* row);

    bool isValid() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    // Ctrl+D, on the row the keyboard stands on.
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    bool isChecked() const;

    ItemRowAccessible* m_row; // the parent, which deletes this interface before it goes
};
