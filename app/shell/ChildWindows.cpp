/*
 * Ties windows to a parent window through two helper objects: a list on the parent and a link on
 * each attached window. The list filters the parent's events to move, hide and show the attached
 * windows with it, while the link answers which parent a window has and how it is ordered. Both
 * are Qt children of the window they describe, so they go when it goes. add() and remove() keep
 * the two sides in step and must be the only places that change them.
 */
#include "ChildWindows.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// The object's first direct child of that (non-meta-object) class.
template <class T> T* childOfType(const QObject* object) {
    // The helpers have no meta-object, so qobject_cast could not tell them apart; dynamic_cast
    // can.
    for (QObject* child : object->children()) {
        if (auto* typed = dynamic_cast<T*>(child)) {
            return typed;
        }
    }
    return nullptr;
}

// A child window's link to its parent window; a child of the child window.
class ParentLink : public QObject {
public:
    ParentLink(QWidget* window, QWidget* parent, WindowOrdering place)
        : QObject(window)
        , parentWindow(parent)
        , ordering(place) {}
    // Clears itself when the parent is destroyed, after which the window counts as attached to
    // nothing.
    QPointer<QWidget> parentWindow;
    WindowOrdering ordering;
};

ParentLink* linkOf(const QWidget* window) {
    return childOfType<ParentLink>(window);
}

// The child windows of one parent window; a child of that window, so it goes with it.
class ChildWindowList : public QObject {
public:
    explicit ChildWindowList(QWidget* parent)
        : QObject(parent)
        , m_parent(parent)
        , m_lastPosition(parent->pos()) {
        parent->installEventFilter(this);
    }

    ~ChildWindowList() override {
        // Windows ordered behind have no Qt parent: they go with the parent window.
        for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
            if (window && !window->parentWidget()) {
                window->deleteLater();
            }
        }
    }

    QList<QPointer<QWidget>> m_windows;
    // Windows to show again at the parent's next Show event.
    QList<QPointer<QWidget>> m_hiddenWithParent;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_parent) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Move: {
            // Moves by the difference, which keeps each window's offset: a parent going from (100,
            // 100) to (130, 90) shifts them by (30, -10).
            const QPoint delta = m_parent->pos() - m_lastPosition;
            m_lastPosition = m_parent->pos();
            for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
                if (window) {
                    window->move(window->pos() + delta);
                }
            }
            break;
        }
        case QEvent::Hide:
            for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
                // Only windows visible now are remembered, so one hidden on its own earlier stays
                // hidden when the parent returns.
                if (window && window->isVisible()) {
                    m_hiddenWithParent.append(window);
                    window->hide();
                }
            }
            break;
        case QEvent::Show:
            for (const QPointer<QWidget>& window : std::as_const(m_hiddenWithParent)) {
                if (window && m_windows.contains(window)) {
                    window->show();
                }
            }
            m_hiddenWithParent.clear();
            break;
        default:
            break;
        }
        // The event is only observed; the parent still handles it itself.
        return false;
    }

private:
    QWidget* m_parent;
    QPoint m_lastPosition;
};

ChildWindowList* listOf(const QWidget* parent, bool make) {
    auto* list = childOfType<ChildWindowList>(parent);
    if (!list && make) {
        list = new ChildWindowList(const_cast<QWidget*>(parent));
    }
    return list;
}

} // namespace

namespace ChildWindows {

void add(QWidget* parentWindow, QWidget* window, WindowOrdering place) {
    if (!parentWindow || !window || window == parentWindow) {
        return;
    }
    // A window has one link at a time. Adding it again to the same parent moves it to the end of
    // the list with the new ordering.
    if (QWidget* former = parentOf(window)) {
        remove(former, window);
    }
    ChildWindowList* list = listOf(parentWindow, true);
    list->m_windows.append(window);
    new ParentLink(window, parentWindow, place);
    // A window that was never placed comes up centred over its parent.
    const QPoint at = window->testAttribute(Qt::WA_Moved)
                          ? window->pos()
                          : parentWindow->frameGeometry().center() - QRect(QPoint(), window->size()).center();
    // The Window flag keeps it a separate window even with a Qt parent; without it the window
    // would be embedded in the parent.
    const Qt::WindowFlags flags = window->windowFlags() | Qt::Window;
    // In front of the parent: its transient window. Behind it: a window of its own, lowered.
    window->setParent(place == WindowOrdering::above ? parentWindow : nullptr, flags);
    // setParent() resets the position, so the one worked out before is applied afterwards. A 200
    // by 100 window never placed, over a frame centred at (400, 300), goes to (301, 251), as its
    // own centre is (99, 49).
    window->move(at);
    // setParent() has also hidden the window. One ordered out stays so; one whose parent is hidden
    // is queued to come up with it.
    if (place == WindowOrdering::out || !parentWindow->isVisible()) {
        if (place != WindowOrdering::out && !parentWindow->isVisible()) {
            list->m_hiddenWithParent.append(window);
        }
        return;
    }
    window->show();
    if (place == WindowOrdering::below) {
        window->lower();
        parentWindow->raise();
    } else {
        window->raise();
    }
}

void remove(QWidget* parentWindow, QWidget* window) {
    // Also covers a window attached to another parent, whose links must not be touched.
    if (!parentWindow || !window || parentOf(window) != parentWindow) {
        return;
    }
    ChildWindowList* list = listOf(parentWindow, false);
    if (list) {
        list->m_windows.removeAll(window);
        list->m_hiddenWithParent.removeAll(window);
    }
    // Deleted at once rather than later, so that parentOf() answers none straight away.
    delete linkOf(window);
    // Only a window ordered above has the parent as its Qt parent; the others need no change.
    if (window->parentWidget() == parentWindow) {
        // Visibility and position are read first, because setParent() hides the window and resets
        // its place.
        const bool shown = window->isVisible();
        const QPoint at = window->pos();
        window->setParent(nullptr, window->windowFlags() | Qt::Window);
        window->move(at);
        if (shown) {
            window->show();
        }
    }
}

QList<QWidget*> of(const QWidget* parentWindow) {
    QList<QWidget*> windows;
    if (const ChildWindowList* list = parentWindow ? listOf(parentWindow, false) : nullptr) {
        // Windows destroyed since they were added leave empty entries, which are skipped.
        for (const QPointer<QWidget>& window : list->m_windows) {
            if (window) {
                windows.append(window);
            }
        }
    }
    return windows;
}

QWidget* parentOf(const QWidget* window) {
    const ParentLink* link = window ? linkOf(window) : nullptr;
    return link ? link->parentWindow.data() : nullptr;
}

WindowOrdering orderingOf(const QWidget* window) {
    const ParentLink* link = window ? linkOf(window) : nullptr;
    return link && link->parentWindow ? link->ordering : WindowOrdering::out;
}

} // namespace ChildWindows
