/*
 * Manages a screen's view, its child controllers and the controllers it presents. The view is
 * loaded at first use and watched by an event filter, which turns Show and Hide into the
 * appearance callbacks. A presentation lives either in a host dialog or with an animator; both
 * record the presenter on one side and the presented controller on the other, and dismissal clears
 * both. Dialog presentations finish in presentationEnded(), while animated ones finish when the
 * view is hidden. Through all of this the view belongs to its controller and must be taken out of
 * a host before the host is deleted.
 */
#include "PlatformViewController.h"

#include "ChildTransition.h"
#include "PresentationAnimator.h"
#include "StoryboardSegue.h"
#include "app/Storyboard.h"
#include "ui/ScreenFields.h"
#include "ui/SheetPresenter.h"
#include "ui/UiAccessibility.h"

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPushButton>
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

// The default button the content chose where it was built, before it lay in the dialog, is the
// dialog's: without this the dialog made its first button its default when it came up (a form's
// Cancel), and Return in a field pressed that.
void keepDefaultButton(QDialog* host) {
    // The search goes through all levels, so buttons nested in panels of the content are found
    // too.
    const QList<QPushButton*> buttons = host->findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (button->isDefault()) {
            // Cleared first so that setting it again is a real change, which the surrounding
            // dialog then registers.
            button->setDefault(false);
            button->setDefault(true); // now with the dialog around it
        }
    }
}

} // namespace

PlatformViewController::PlatformViewController(QObject* parent)
    : QObject(parent) {
    // Before the screen makes its buttons: their accessible actions click them.
    UiAccessibility::install();
}

PlatformViewController::~PlatformViewController() {
    // Controllers still presented outlive this one, so their pointer back to it must be cleared.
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
    // Deleted now, while the host waits for the event loop: the view leaves the host first and is
    // not deleted a second time with it.
    delete m_view;
}

QWidget* PlatformViewController::view() {
    if (!m_view) {
        // The view is stored before viewDidLoad() runs, so a call to view() from there returns it
        // instead of loading another.
        adoptView(loadView());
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
    // Leaving the former parent first keeps a child in one list at a time; adding it again to the
    // same parent moves it to the end.
    child->removeFromParentViewController();
    child->m_parent = this;
    // The QObject parent makes this controller the owner, so the child is deleted with it.
    child->setParent(this);
    m_children.append(child);
}

void PlatformViewController::removeFromParentViewController() {
    if (!m_parent) {
        return;
    }
    m_parent->m_children.removeAll(this);
    // Only the containment ends. The QObject parent stays, so the former parent still deletes this
    // controller unless it is given another owner.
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
    // A controller has one presenter at a time; presenting it again before it is dismissed does
    // nothing.
    if (!controller || controller == this || controller->m_presenting) {
        return;
    }
    // Reads m_view rather than view(), so presenting does not load this screen. Without a window a
    // sheet has nothing to hang on, but a modal dialog can still open with no parent.
    QWidget* window = m_view ? m_view->window() : nullptr;
    if (asSheet && !window) {
        return;
    }
    auto* host = new QDialog(window);
    host->setWindowTitle(controller->title());
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    // Loads the view if needed and makes it the dialog's child, which presentationEnded() undoes.
    layout->addWidget(controller->view());
    keepDefaultButton(host);
    // Recorded before the dialog opens, since the view's appearance callbacks may already ask who
    // presents it.
    controller->m_presenting = this;
    controller->m_host = host;
    m_presented.append(controller);

    const QPointer<PlatformViewController> presented(controller);
    if (asSheet) {
        // The completion is not bound to this object's lifetime as a connection is, so both
        // controllers are held by guarded pointers.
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

void PlatformViewController::presentWithAnimator(PlatformViewController* controller,
                                                 std::shared_ptr<PresentationAnimator> animator) {
    if (!controller || controller == this || controller->m_presenting || !animator) {
        return;
    }
    controller->m_presenting = this;
    // The animator is kept with the presented controller, because the same one must later run the
    // dismissal. No host dialog is involved here.
    controller->m_animator = animator;
    m_presented.append(controller);
    animator->animatePresentation(controller, this);
}

void PlatformViewController::presentAsPopover(PlatformViewController* controller,
                                              const PresentationMode::asPopover& popover) {
    if (!controller || controller == this || controller->m_presenting || !popover.view) {
        return;
    }
    // A popup closes by itself at a click outside it; a tool window stays until it is dismissed.
    auto* host = new QDialog(popover.view->window(), popover.transient ? Qt::Popup : Qt::Tool);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controller->view());
    keepDefaultButton(host);
    // The final size is needed before the position can be worked out from it.
    host->adjustSize();
    // Next to the anchor rectangle, on the preferred edge, centred along it.
    const QRect anchor(popover.view->mapToGlobal(popover.rect.topLeft()), popover.rect.size());
    const QSize size = host->size();
    QPoint at;
    switch (popover.preferredEdge) {
    case Qt::LeftEdge:
        at = QPoint(anchor.left() - size.width(), anchor.center().y() - size.height() / 2);
        break;
    case Qt::TopEdge:
        at = QPoint(anchor.center().x() - size.width() / 2, anchor.top() - size.height());
        break;
    case Qt::BottomEdge:
        // bottom() is the last row inside the rectangle, hence the 1. For an anchor at (100, 200)
        // of 40 by 20 and a popover of 200 by 100, the centre is (119, 209), which gives (19, 220)
        // here and (140, 159) at the right edge.
        at = QPoint(anchor.center().x() - size.width() / 2, anchor.bottom() + 1);
        break;
    case Qt::RightEdge:
        at = QPoint(anchor.right() + 1, anchor.center().y() - size.height() / 2);
        break;
    }
    host->move(at);
    controller->m_presenting = this;
    controller->m_host = host;
    m_presented.append(controller);
    const QPointer<PlatformViewController> presented(controller);
    connect(host, &QDialog::finished, this, [this, presented] { presentationEnded(presented); });
    host->show();
}

void PlatformViewController::presentAs(const PresentationModeValue& mode) {
    // The containing parent does the presenting, so a controller without one cannot be presented
    // this way.
    PlatformViewController* parent = parentViewController();
    if (!parent) {
        return;
    }
    if (const auto* popover = std::get_if<PresentationMode::asPopover>(&mode)) {
        parent->presentAsPopover(this, *popover);
    } else if (const auto* transition = std::get_if<PresentationMode::transitionFrom>(&mode)) {
        parent->transitionFromViewController(transition->from, this, transition->options);
    } else if (const auto* animated = std::get_if<PresentationMode::animator>(&mode)) {
        parent->presentWithAnimator(this, animated->animator);
    } else if (const auto* segue = std::get_if<PresentationMode::segue>(&mode)) {
        parent->performSegue(segue->identifier, this);
    } else if (std::holds_alternative<PresentationMode::asModalWindow>(mode)) {
        parent->presentAsModalWindow(this);
    } else {
        // The sheet is the fallback for every mode not matched above.
        parent->presentAsSheet(this);
    }
}

void PlatformViewController::performSegue(const QString& identifier, QObject* sender) {
    const Storyboard::Segue* entry = Storyboard::main().segue(identifier);
    if (!entry || !entry->factory) {
        return;
    }
    QObject* destination = Storyboard::main().instantiateController(entry->destination);
    if (!destination) {
        return; // no such scene in this build
    }
    // A destination that already has an owner keeps it; a new one is deleted with this controller.
    if (!destination->parent()) {
        destination->setParent(this);
    }
    // The segue lives only until this function returns, so nothing may hold on to it after
    // perform().
    std::unique_ptr<QObject> made(entry->factory(identifier, this, destination));
    auto* segue = qobject_cast<StoryboardSegue*>(made.get());
    if (!segue) {
        return;
    }
    // Comes before perform(), giving the source its chance to fill in the destination before it is
    // presented.
    prepareForSegue(segue, sender);
    segue->perform();
}

void PlatformViewController::transitionFromViewController(PlatformViewController* from,
                                                          PlatformViewController* to, unsigned options,
                                                          const std::function<void()>& completion) {
    // The old view marks the place to fill, so it must already be loaded.
    if (!from || !to || from == to || !from->isViewLoaded()) {
        return;
    }
    if (to->parentViewController() != this) {
        addChildViewController(to);
    }
    QWidget* old = from->view();
    QWidget* container = old->parentWidget();
    // Out of sight there is nothing to animate: no picture is taken, the container is passed as
    // null and the completion runs at once.
    const bool shown = container && old->isVisible();
    // Place and picture are taken before the swap, which may lay out the old view differently.
    const QRect slot = old->geometry();
    const QPixmap before = shown ? old->grab() : QPixmap();
    putInPlaceOf(old, to->view());
    old->hide(); // the view stays with its controller, out of sight
    if (m_transition) {
        // Jumping to the end makes the running group finish, so its stage goes and its completion
        // runs before the new swap starts.
        m_transition->setCurrentTime(m_transition->totalDuration()); // the last swap ends first
    }
    m_transition =
        ChildTransition::run(shown ? container : nullptr, slot, before, to->view(), options, completion);
}

QParallelAnimationGroup* PlatformViewController::runningTransition() const {
    return m_transition;
}

void PlatformViewController::putInPlaceOf(QWidget* old, QWidget* view) {
    QWidget* parent = old->parentWidget();
    // Asks whether the old view would show if its parent did, so a swap inside a hidden window
    // still leaves the new view ready to appear.
    const bool shown = old->isVisibleTo(parent ? parent : old);
    auto* mainWindow = qobject_cast<QMainWindow*>(parent);
    if (mainWindow && mainWindow->centralWidget() == old) {
        // Taken out first, because setCentralWidget() would delete the widget it replaces, and
        // that view still belongs to its controller.
        mainWindow->takeCentralWidget();
        mainWindow->setCentralWidget(view);
    } else if (parent && parent->layout() && parent->layout()->indexOf(old) >= 0) {
        // replaceWidget() hands back the old layout item, which the caller must delete; the widget
        // itself is not deleted with it.
        delete parent->layout()->replaceWidget(old, view);
    } else if (parent) {
        view->setParent(parent);
        view->setGeometry(old->geometry());
    } else {
        view->resize(old->size());
    }
    if (shown) {
        view->show();
    }
}

void PlatformViewController::setView(QWidget* view) {
    if (!view || view == m_view) {
        return;
    }
    if (QWidget* old = m_view) {
        // The replaced view must no longer drive this controller's appearance callbacks or clear
        // its view pointer.
        old->removeEventFilter(this);
        disconnect(old, &QObject::destroyed, this, nullptr);
        putInPlaceOf(old, view);
    }
    // The new view was shown before its filter is installed, so replacing a view does not report a
    // new appearance.
    adoptView(view);
}

void PlatformViewController::adoptView(QWidget* view) {
    m_view = view;
    view->installEventFilter(this);
    connect(view, &QObject::destroyed, this, [this, view] {
        // Only the current view clears the pointer. A later view() call then loads a fresh one.
        if (m_view == view) {
            m_view = nullptr;
        }
    });
}

void PlatformViewController::dismissViewController(PlatformViewController* controller) {
    if (!controller || !m_presented.contains(controller)) {
        return;
    }
    // Moved out, so the controller no longer holds the animator and can be presented again in
    // another way.
    if (std::shared_ptr<PresentationAnimator> animator = std::move(controller->m_animator)) {
        m_presented.removeAll(controller);
        controller->m_presenting = nullptr;
        // Set before the animator runs, since it may hide the view at once; that Hide event is
        // what sends presentationDidEnd.
        controller->m_dismissing = true;
        controller->presentationWillEnd();
        animator->animateDismissal(controller, this);
        return;
    }
    QDialog* host = controller->m_host;
    if (host && host->isVisible()) {
        // Closing the dialog leads to presentationEnded() through its finished signal or the
        // sheet's completion, so it is not called here as well.
        host->done(QDialog::Rejected); // ends through the presentation's own path
        return;
    }
    // A sheet still waiting its turn: it goes at once, so that it never comes up.
    presentationEnded(controller);
    // The view has been taken out of the host by now, so deleting the host leaves it alone.
    delete host;
}

void PlatformViewController::dismiss() {
    if (m_presenting) {
        m_presenting->dismissViewController(this);
    }
}

void PlatformViewController::presentationEnded(PlatformViewController* controller) {
    // An end reported twice stops here, because the first call removes the controller from the
    // list.
    if (!controller || !m_presented.contains(controller)) {
        return;
    }
    m_presented.removeAll(controller);
    QPointer<QDialog> host = controller->m_host;
    controller->m_host = nullptr;
    // The records are cleared before the callbacks below, so a handler can present the same
    // controller again.
    controller->m_presenting = nullptr;
    if (controller->m_view && host && controller->m_view->parentWidget() == host) {
        controller->m_view->setParent(nullptr); // the view stays with its controller
    }
    if (host) {
        // Deleted later, because this may run inside the dialog's own finished signal.
        host->deleteLater();
    }
    controller->presentationWillEnd();
    emit controller->presentationDidEnd();
}

void PlatformViewController::presentationWillEnd() {
    // Runs before presentationDidEnd on both paths, so an override that needs the entered values
    // must read them before calling this.
    ScreenFields::empty(m_view);
}

bool PlatformViewController::eventFilter(QObject* watched, QEvent* event) {
    // The end of an animated dismissal. It is tested ahead of the spontaneous check, so any Hide
    // event of the view completes it, and presentationDidEnd is sent even if the view never
    // appeared.
    if (watched == m_view && event->type() == QEvent::Hide && m_dismissing) {
        m_dismissing = false;
        if (m_appeared) {
            m_appeared = false;
            viewWillDisappear();
            viewDidDisappear();
        }
        emit presentationDidEnd();
        // Returns here so that the branch below does not report the same disappearance again.
        return QObject::eventFilter(watched, event);
    }
    // Spontaneous events come from the window system, as when a window is minimised, and do not
    // count as the screen appearing or leaving.
    if (watched == m_view && !event->spontaneous()) {
        if (event->type() == QEvent::Show && !m_appeared) {
            // The flag pairs the callbacks: a repeated Show or Hide reports nothing, and a Hide
            // before the timer fires cancels viewDidAppear().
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
    // Nothing is swallowed here; the view receives its events as usual.
    return QObject::eventFilter(watched, event);
}
