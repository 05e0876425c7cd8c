#pragma once

#include <QFrame>

// A box over the window that reports a message as a sighted user sees it come (a notice): assistive
// technology reads it as an alert (AlertAccessible), named by its accessible name (the notice's
// title) and described by its accessible description (its text).
class AlertBox : public QFrame {
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "alert")
public:
    using QFrame::QFrame;
};
