/*
 * Watches one widget through an event filter and turns its Enter and Leave events into handler
 * calls. Either handler may be empty, and the events are passed on to the base filter afterwards.
 */
#include "HoverTracker.h"

#include <QEvent>

HoverTracker::HoverTracker(QWidget* trackedView, Handler entered, Handler exited)
    : QObject(trackedView)
    , m_trackedView(trackedView)
    , m_entered(std::move(entered))
    , m_exited(std::move(exited)) {
    trackedView->installEventFilter(this);
}

bool HoverTracker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_trackedView) {
        if (event->type() == QEvent::Enter && m_entered) {
            m_entered(m_trackedView);
        } else if (event->type() == QEvent::Leave && m_exited) {
            m_exited(m_trackedView);
        }
    }
    return QObject::eventFilter(watched, event);
}
