#pragma once

#include <QAccessibleWidget>

// The accessible interface of what reports a message as a sighted user sees it come (an alert
// sheet, a banner with an error or a state, a notice over the window): the alert role, named by its
// accessible name (a banner of one text: that text) and described by its accessible description (an
// alert's message). A class whose objects report so says so where it is declared, with
// Q_CLASSINFO("accessibleRole", "alert").
//
// A screen reader hears such an object as it comes: the toolkit tells its showing, which the
// platform's bridge carries (on AT-SPI, object:state-changed:showing of an alert), and screen
// readers speak an alert that shows by its name and description. (The toolkit's own Alert event
// never reaches the bus: Qt 6.4's AT-SPI bridge drops it.)
class AlertAccessible : public QAccessibleWidget {
public:
    explicit AlertAccessible(QWidget* alert);

    QString text(QAccessible::Text t) const override;

    // The object's class reports a message (its class information says so).
    static bool isAlert(const QObject* object);

    // Tells assistive technology that the alert, up already, shows a message anew (another one, or
    // the same again): its showing ends and begins again, as it does when the alert comes, so that
    // it is heard again. Nothing while it is not shown (its coming is told when it shows).
    static void announceAgain(QWidget* alert);
};
