/*
 * Hooks into the host's events so that each resize copies the host's rectangle to the pinned view.
 */
#include "EdgePin.h"

#include <QEvent>

EdgePin::EdgePin(QWidget* view, QWidget* host)
    : QObject(view)
    , m_view(view)
    , m_host(host) {
    host->installEventFilter(this);
}

void EdgePin::pin(QWidget* view, QWidget* host) {
    if (!view || !host) {
        return;
    }
    if (view->parentWidget() != host) {
        view->setParent(host);
    }
    new EdgePin(view, host);
    view->setGeometry(host->rect());
    view->raise();
}

bool EdgePin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && m_view && event->type() == QEvent::Resize) {
        // A view that has since moved to another parent is left alone, as the host's rectangle
        // means nothing there.
        if (m_view->parentWidget() == m_host) {
            m_view->setGeometry(m_host->rect());
        }
    }
    return QObject::eventFilter(watched, event);
}
