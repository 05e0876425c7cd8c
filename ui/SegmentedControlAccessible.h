#pragma once

#include "LeafAccessible.h"
#include "WithinReachAccessible.h"

#include <QHash>
#include <QPointer>

class SegmentedControl;

// The accessible interface of a SegmentedControl: a list of page tabs named by what the row is (its
// accessible name, such as "Settings sections", as any widget's; the toolkit's own names a tab bar
// by its current tab), whose children are its segments.
class SegmentedControlAccessible : public WithinReachAccessible {
public:
    explicit SegmentedControlAccessible(SegmentedControl* control);
    ~SegmentedControlAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    // The selected segment while the control has the keyboard: the keyboard stands on it.
    QAccessibleInterface* focusChild() const override;

    SegmentedControl* control() const;

private:
    // The segment interfaces handed out, by position.
    mutable QHash<int, QAccessible::Id> m_segments;
};

// One segment: a page tab named by its text, selected while it is the chosen one, whose press
// action does what a click on it does (SegmentedControl::pressSegment), also when it is chosen.
class SegmentAccessible : public LeafAccessible {
public:
    SegmentAccessible(SegmentedControl* control, int index);

    bool isValid() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return m_index; }

private:
    QPointer<SegmentedControl> m_control;
    int m_index;
};
