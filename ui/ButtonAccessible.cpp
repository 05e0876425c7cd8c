#include "ButtonAccessible.h"

#include "UserReach.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

namespace {

// A title's mnemonic markers taken out: "&Save" reads "Save", "&&" reads "&".
QString withoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                plain.append(QLatin1Char('&'));
                ++i;
            }
            continue;
        }
        plain.append(text.at(i));
    }
    return plain;
}

} // namespace

ButtonAccessible::ButtonAccessible(QAbstractButton* button)
    : QAccessibleWidget(button) {}

QAbstractButton* ButtonAccessible::button() const {
    return static_cast<QAbstractButton*>(object());
}

QAccessible::Role ButtonAccessible::role() const {
    // Asked each time: a button made checkable after it was first seen reads as a check box then.
    if (button()->isCheckable()) {
        return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }
    return QAccessible::Button;
}

QAccessible::State ButtonAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    QAbstractButton* b = button();
    state.checkable = b->isCheckable();
    state.checked = b->isChecked();
    if (auto* box = qobject_cast<QCheckBox*>(b); box && box->checkState() == Qt::PartiallyChecked) {
        state.checkStateMixed = true;
    }
    state.pressed = b->isDown();
    if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault()) {
        state.defaultButton = true;
    }
    if (auto* tool = qobject_cast<QToolButton*>(b); tool && tool->autoRaise()) {
        state.hotTracked = true;
    }
    return UserReach::asSeen(state, b);
}

QString ButtonAccessible::text(QAccessible::Text t) const {
    QString text;
    if (t == QAccessible::Name) {
        text = widget()->accessibleName();
        if (text.isEmpty()) {
            text = withoutMnemonic(button()->text());
        }
    }
    return text.isEmpty() ? QAccessibleWidget::text(t) : text;
}

QRect ButtonAccessible::rect() const {
    QAbstractButton* b = button();
    if (!b->isVisible()) {
        return {};
    }
    // A stock check box or radio button takes clicks on its box and title only: where a pointer
    // sent to the middle of this rectangle lands on the button. (Ours take the whole widget.)
    const bool stockCheckBox = b->metaObject() == &QCheckBox::staticMetaObject;
    const bool stockRadioButton = b->metaObject() == &QRadioButton::staticMetaObject;
    if (stockCheckBox || stockRadioButton) {
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        option.icon = b->icon();
        option.iconSize = b->iconSize();
        const QRect click = b->style()->subElementRect(
            stockCheckBox ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &option, b);
        return click.translated(b->mapToGlobal(QPoint(0, 0)));
    }
    return QAccessibleWidget::rect();
}

QStringList ButtonAccessible::actionNames() const {
    QStringList names;
    if (UserReach::canAct(widget())) {
        if (button()->isCheckable()) {
            names << toggleAction();
        }
        names << pressAction();
    }
    // The toolkit's own (the keyboard's focus) likewise only within reach.
    return UserReach::canAct(widget()) ? names + QAccessibleWidget::actionNames() : names;
}

void ButtonAccessible::doAction(const QString& actionName) {
    if (actionName == toggleAction() || actionName == pressAction()) {
        // Only what a user could click: shown, enabled, not behind a sheet.
        if (UserReach::canAct(widget())) {
            button()->click(); // the state (when checkable), then clicked: what a pointer click gives
        }
        return;
    }
    if (UserReach::canAct(widget())) {
        QAccessibleWidget::doAction(actionName);
    }
}

QStringList ButtonAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == pressAction() && !button()->shortcut().isEmpty()) {
        return {button()->shortcut().toString()};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
