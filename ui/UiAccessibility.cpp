#include "UiAccessibility.h"

#include "MacToggle.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// The switch: a check box whose toggle (and press) action flips it as a click does.
class MacToggleAccessible : public QAccessibleWidget {
public:
    explicit MacToggleAccessible(MacToggle* toggle)
        : QAccessibleWidget(toggle, QAccessible::CheckBox) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = toggle()->isOn();
        return state;
    }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()};
    }

    void doAction(const QString& actionName) override {
        if (!toggle()->isEnabled()) {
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

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("MacToggle")) {
        return new MacToggleAccessible(static_cast<MacToggle*>(object));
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
}

} // namespace UiAccessibility
