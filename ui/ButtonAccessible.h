#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// The accessible interface of every button of the program (push, tool, check and radio buttons):
// role, name and state as the toolkit's own, and actions that do exactly what a click does. A
// checkable button offers toggle and press; both click it, so the state changes once and clicked
// is emitted once, reaching the same handlers as a pointer click. (The toolkit's own toggle
// changes the state without clicked, which left screens that listen to clicked unaware of it.)
// A state set from code emits no clicked and so still reports nothing. A button a user cannot
// reach (not shown, disabled, behind a sheet: UserReach) offers no action and does nothing.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QAbstractButton* button);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QAbstractButton* button() const;
};
