/*
 * Presents the control as a list of page tabs whose children are made on demand. The list
 * remembers the id of each segment interface it registers, and childAt and focusChild go through
 * child, so a position keeps one interface. A segment stores just a guarded control pointer and
 * its position, and reads text, geometry and state from the control at each call. Its press goes
 * back to the control once its current state allows it.
 */
#include "SegmentedControlAccessible.h"

#include "SegmentedControl.h"
#include "UserReach.h"

namespace {

// A segment's text as read: a mnemonic's ampersand left out, a doubled one read as one.
QString readable(QString text) {
    // A private-use character holds the place of "&&" while the single ampersands go: "A && &B"
    // ends as "A & B".
    const QChar kept(0xE000);
    return text.replace(QStringLiteral("&&"), kept).remove(QLatin1Char('&')).replace(kept, QLatin1Char('&'));
}

} // namespace

SegmentedControlAccessible::SegmentedControlAccessible(SegmentedControl* control)
    : WithinReachAccessible(control, QAccessible::PageTabList) {}

SegmentedControlAccessible::~SegmentedControlAccessible() {
    // Registered interfaces stay in Qt's cache until they are deleted by id, so the list ends the
    // ones it registered.
    for (const QAccessible::Id id : std::as_const(m_segments)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

SegmentedControl* SegmentedControlAccessible::control() const {
    return static_cast<SegmentedControl*>(object());
}

int SegmentedControlAccessible::childCount() const {
    return control()->count();
}

QAccessibleInterface* SegmentedControlAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // An entry outlives its tab: when three tabs become two, position 2 is refused above, and its
    // interface serves again once there is a third tab. That works because a segment keeps no text
    // or state of its own.
    if (const auto found = m_segments.constFind(index); found != m_segments.constEnd()) {
        return QAccessible::accessibleInterface(*found);
    }
    auto* segment = new SegmentAccessible(control(), index);
    m_segments.insert(index, QAccessible::registerAccessibleInterface(segment));
    return segment;
}

int SegmentedControlAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* segment = dynamic_cast<const SegmentAccessible*>(child);
    // Another control's segment fails the parent check, and one whose tab has gone fails isValid;
    // both give -1.
    return segment && segment->isValid() && segment->parent() == this ? segment->index() : -1;
}

QAccessibleInterface* SegmentedControlAccessible::childAt(int x, int y) const {
    // tabAt gives -1 for a point outside the tabs, which child turns into null.
    return child(control()->tabAt(control()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface* SegmentedControlAccessible::focusChild() const {
    // The current index is -1 while the bar has no tabs, so the base class answers then.
    if (control()->hasFocus() && control()->currentIndex() >= 0) {
        return child(control()->currentIndex());
    }
    return WithinReachAccessible::focusChild();
}

SegmentAccessible::SegmentAccessible(SegmentedControl* control, int index)
    : m_control(control)
    , m_index(index) {}

bool SegmentAccessible::isValid() const {
    // Checking the upper bound is enough, as child refuses negative positions before making a
    // segment.
    return m_control && m_index < m_control->count();
}

QAccessibleInterface* SegmentAccessible::parent() const {
    // Needs just the control, so a segment whose tab was removed still finds its parent.
    return m_control ? QAccessible::queryAccessibleInterface(m_control.data()) : nullptr;
}

QString SegmentAccessible::text(QAccessible::Text t) const {
    if (!isValid()) {
        return {};
    }
    switch (t) {
    case QAccessible::Name: {
        // A name set for accessibility is taken as it stands; only the visible text has mnemonics
        // to strip.
        const QString named = m_control->accessibleTabName(m_index);
        return named.isEmpty() ? readable(m_control->tabText(m_index)) : named;
    }
    case QAccessible::Description:
        return m_control->tabToolTip(m_index);
    default:
        return {};
    }
}

QRect SegmentAccessible::rect() const {
    if (!isValid()) {
        return {};
    }
    const QRect tab = m_control->tabRect(m_index);
    // Only the corner needs mapping to the screen; the size carries over.
    return QRect(m_control->mapToGlobal(tab.topLeft()), tab.size());
}

QAccessible::State SegmentAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const bool chosen = m_index == m_control->currentIndex();
    state.selectable = true;
    state.selected = chosen;
    state.focusable = UserReach::isShown(m_control);
    // Agrees with focusChild: the current segment is focused while the bar has the keyboard.
    state.focused = chosen && m_control->hasFocus();
    state.disabled =
        !m_control->isEnabled() || !m_control->isTabEnabled(m_index) || !UserReach::isShown(m_control);
    // A hidden tab still counts in count(), so it stays a child and is marked invisible.
    state.invisible = !m_control->isVisible() || !m_control->isTabVisible(m_index);
    return UserReach::asSeen(state, m_control);
}

QStringList SegmentAccessible::actionNames() const {
    return isValid() && !state().disabled && UserReach::canAct(m_control) ? QStringList{pressAction()}
                                                                          : QStringList();
}

void SegmentAccessible::doAction(const QString& actionName) {
    // The actions are worked out afresh, since a client may ask for a press it was offered before
    // the segment became disabled.
    if (actionName == pressAction() && actionNames().contains(actionName)) {
        m_control->pressSegment(m_index);
    }
}
