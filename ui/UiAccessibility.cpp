#include "UiAccessibility.h"

#include "AlertAccessible.h"
#include "BRCountDownView.h"
#include "BridgeEvents.h"
#include "ButtonAccessible.h"
#include "FocusRing.h"
#include "ItemListAccessible.h"
#include "KeyboardActivation.h"
#include "MacToggle.h"
#include "ReadOnlyTextAccessible.h"
#include "RowChooser.h"
#include "SegmentedControl.h"
#include "SegmentedControlAccessible.h"
#include "TRCConnectButtonView.h"
#include "TextFieldAccessible.h"
#include "TextTable.h"
#include "TextTableAccessible.h"
#include "UserReach.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The switch: a check box whose toggle (and press) action flips it as a click does.
class MacToggleAccessible : public QAccessibleWidget {
public:
    explicit MacToggleAccessible(MacToggle* toggle)
        : QAccessibleWidget(toggle, QAccessible::CheckBox) {}

    QStringList actionNames() const override {
        if (!UserReach::canAct(toggle())) {
            return {};
        }
        return {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()};
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = toggle()->isOn();
        return UserReach::asSeen(state, toggle());
    }

    void doAction(const QString& actionName) override {
        if (!UserReach::canAct(toggle())) {
            return;
        }
        if (actionName == QAccessibleActionInterface::toggleAction() ||
            actionName == QAccessibleActionInterface::pressAction()) {
            toggle()->toggle();
        }
    }

private:
    MacToggle* toggle() const { return static_cast<MacToggle*>(object()); }
};

// The connect button's area: a button that the press action clicks while something takes its
// clicks, and an animation otherwise.
class ConnectButtonAccessible : public QAccessibleWidget {
public:
    explicit ConnectButtonAccessible(TRCConnectButtonView* host)
        : QAccessibleWidget(host, QAccessible::Button) {}

    QAccessible::Role role() const override {
        return host()->isPressable() ? QAccessible::Button : QAccessible::Animation;
    }

    QAccessible::State state() const override {
        return UserReach::asSeen(QAccessibleWidget::state(), host());
    }

    QStringList actionNames() const override {
        return host()->isPressable() && UserReach::canAct(host())
                   ? QStringList{QAccessibleActionInterface::pressAction()}
                   : QStringList();
    }

    void doAction(const QString& actionName) override {
        if (actionName == QAccessibleActionInterface::pressAction() && UserReach::canAct(host()) &&
            host()->isPressable()) {
            emit host()->clicked();
        }
    }

private:
    TRCConnectButtonView* host() const { return static_cast<TRCConnectButtonView*>(object()); }
};

// The running time: a clock read by its hh:mm:ss unless the screen named it.
class CountDownAccessible : public QAccessibleWidget {
public:
    explicit CountDownAccessible(BRCountDownView* view)
        : QAccessibleWidget(view, QAccessible::Clock) {}

    QString text(QAccessible::Text t) const override {
        auto* view = static_cast<BRCountDownView*>(object());
        if (t == QAccessible::Name && view->accessibleName().isEmpty()) {
            return view->timeText();
        }
        if (t == QAccessible::Value) {
            return view->timeText();
        }
        return QAccessibleWidget::text(t);
    }
};

// A button that opens a menu keeps the toolkit's interface (its show-menu action).
bool opensMenu(QObject* object) {
    if (auto* push = qobject_cast<QPushButton*>(object)) {
        return push->menu() != nullptr;
    }
    if (auto* tool = qobject_cast<QToolButton*>(object)) {
        return tool->menu() != nullptr;
    }
    return false;
}

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    // Every button, whatever class is being asked about: a button's interface can be asked for
    // while its base class is still being built, and the first answer is kept for its life.
    if (auto* button = qobject_cast<QAbstractButton*>(object); button && !opensMenu(object)) {
        return new ButtonAccessible(button);
    }
    // Every text field: its editing calls refused while a user could not type into it.
    if (auto* line = qobject_cast<QLineEdit*>(object)) {
        return new TextFieldAccessible(line);
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(object)) {
        return new TextFieldAccessible(text);
    }
    // Every rich text view, whatever class is being asked about (as with buttons): the program's
    // one kind, the view of outside markup, is read and never edited from the bus.
    if (auto* view = qobject_cast<QTextEdit*>(object)) {
        return new ReadOnlyTextAccessible(view);
    }
    // A table of texts to read, whose cells offer nothing to do.
    if (auto* table = qobject_cast<TextTable*>(object)) {
        return new TextTableAccessible(table);
    }
    // A list whose rows are chosen through the view, as a click chooses them. (A view asked about
    // while its own class is still being built gets the toolkit's interface, as any custom one.)
    if (auto* view = qobject_cast<QAbstractItemView*>(object)) {
        if (auto* chooser = dynamic_cast<RowChooser*>(view)) {
            return new ItemListAccessible(view, chooser);
        }
    }
    if (className == QLatin1String("MacToggle")) {
        return new MacToggleAccessible(static_cast<MacToggle*>(object));
    }
    if (className == QLatin1String("TRCConnectButtonView")) {
        return new ConnectButtonAccessible(static_cast<TRCConnectButtonView*>(object));
    }
    if (className == QLatin1String("SegmentedControl")) {
        return new SegmentedControlAccessible(static_cast<SegmentedControl*>(object));
    }
    if (className == QLatin1String("BRCountDownView")) {
        return new CountDownAccessible(static_cast<BRCountDownView*>(object));
    }
    // What reports a message as it comes: the alert sheet, the banners, the notices.
    if (auto* widget = qobject_cast<QWidget*>(object); widget && AlertAccessible::isAlert(widget)) {
        return new AlertAccessible(widget);
    }
    return nullptr;
}

} // namespace

namespace UiAccessibility {

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    // In front of the bridge, again when something else took that place meanwhile.
    BridgeEvents::install();
    UserReach::install();
    KeyboardActivation::install();
    FocusRing::install();
}

} // namespace UiAccessibility
