#pragma once

#include <QAccessibleWidget>

// The accessible interface of what reports a message as a sighted user sees it come (an alert
// sheet, a banner with an error or a state): the alert role, which screen readers speak when it
// shows, named by its accessible name (a banner of one text: that text) and described by its
// accessible description (an alert's message).
class AlertAccessible : public QAccessibleWidget {
public:
    explicit AlertAccessible(QWidget* alert);

    QString text(QAccessible::Text t) const override;

    // Tells assistive technology that the alert came up or shows a new message.
    static void announce(QWidget* alert);
};
