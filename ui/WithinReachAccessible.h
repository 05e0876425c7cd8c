#pragma once

#include <QAccessibleWidget>

// The accessible interface of a widget whose toolkit actions (taking the keyboard's focus) are
// offered and done only while a user could reach the widget (UserReach): a control a cover lies
// over, on a page not on show or in a window a sheet holds back takes no focus from assistive
// technology, as it takes none from the keyboard. Its state reads as the user sees it.
class WithinReachAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};
