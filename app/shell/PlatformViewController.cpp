#include "PlatformViewController.h"

#include "ui/SheetPresenter.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The controllers of the list that still exist.
QList<PlatformViewController*> alive(const QList<QPointer<PlatformViewController>>& controllers) {
    QList<PlatformViewController*> living;
    for (const QPointer<PlatformViewController>& controller : controllers) {
        if (controller) {
            living.append(controller);
        }
    }
    return living;
}

} // namespace

PlatformViewController::PlatformViewController(QObject* parent)
    : QObject(parent) {}

PlatformViewController::~PlatformViewController() {
    for (const QPointer<PlatformViewController>& presented : m_presented) {
        if (presented) {
            presented->m_presenting = nullptr;
        }
    }
    if (m_presenting) {
        m_presenting->m_presented.removeAll(this);
    }
    if (m_host) {
        // The view goes with the controller below; the host window only closes.
        m_host->deleteLater();
    }
    delete m_view;
}

QWidget* PlatformViewController::view() {
    if (!m_view) {
        m_view = loadView();
        m_view->installEventFilter(this);
        connect(m_view, &QObject::destroyed, this, [this] { m_view = nullptr; });
        viewDidLoad();
    }
    return m_view;
}

QWidget* PlatformViewController::loadView() {
    return new QWidget();
}

QList<PlatformViewController*> PlatformViewController::childViewControllers() const {
    return alive(m_children);
}

void PlatformViewController::addChildViewController(PlatformViewController* child) {
    if (!child || child == this) {
        return;
    }
    child->removeFromParentViewController();
    child->m_parent = this;
    child->setParent(this);
    m_children.append(child);
}

void PlatformViewController::removeFromParentViewController() {
    if (!m_parent) {
        return;
    }
    m_parent->m_children.removeAll(this);
    m_parent = nullptr;
}

QList<PlatformViewController*> PlatformViewController::presentedViewControllers() const {
    return alive(m_presented);
}

void PlatformViewController::presentAsSheet(PlatformViewController* controller) {
    present(controller, true);
}

void PlatformViewController::presentAsModalWindow(PlatformViewController* controller) {
    present(controller, false);
}

void PlatformViewController::present(PlatformViewController* controller, bool asSheet) {
    if (!controller || controller == this || controller->m_presenting) {
        return;
    }
    QWidget* window = m_view ? m_view->window() : nullptr;
    if (asSheet && !window) {
        return;
    }
    auto* host = new QDialog(window);
    host->setWindowTitle(controller->title());
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controller->view());
    controller->m_presenting = this;
    controller->m_host = host;
    m_presented.append(controller);

    const QPointer<PlatformViewController> presented(controller);
    if (asSheet) {
        SheetPresenter::forWindow(window)->beginSheet(host, [self = QPointer(this), presented](int) {
            if (self) {
                self->presentationEnded(presented);
            }
        });
    } else {
        connect(host, &QDialog::finished, this, [this, presented] { presentationEnded(presented); });
        host->setWindowModality(Qt::ApplicationModal);
        host->open();
    }
}

void PlatformViewController::dismissViewController(PlatformViewController* controller) {
    if (!controller || !m_presented.contains(controller)) {
        return;
    }
    QDialog* host = controller->m_host;
    if (host && host->isVisible()) {
        host->done(QDialog::Rejected); // ends through the presentation's own path
        return;
    }
    // A sheet still waiting its turn: it goes at once, so that it never comes up.
    presentationEnded(controller);
    delete host;
}

void PlatformViewController::dismiss() {
    if (m_presenting) {
        m_presenting->dismissViewController(this);
    }
}

void PlatformViewController::presentationEnded(PlatformViewController* controller) {
    if (!controller || !m_presented.contains(controller)) {
        return;
    }
    m_presented.removeAll(controller);
    QPointer<QDialog> host = controller->m_host;
    controller->m_host = nullptr;
    controller->m_presenting = nullptr;
    if (controller->m_view && host && controller->m_view->parentWidget() == host) {
        controller->m_view->setParent(nullptr); // the view stays with its controller
    }
    if (host) {
        host->deleteLater();
    }
}

bool PlatformViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && !event->spontaneous()) {
        if (event->type() == QEvent::Show && !m_appeared) {
            m_appeared = true;
            viewWillAppear();
            // Did appear once the view is on screen, unless it went away in the meantime.
            QTimer::singleShot(0, this, [this] {
                if (m_appeared) {
                    viewDidAppear();
                }
            });
        } else if (event->type() == QEvent::Hide && m_appeared) {
            m_appeared = false;
            viewWillDisappear();
            viewDidDisappear();
        }
    }
    return QObject::eventFilter(watched, event);
}
