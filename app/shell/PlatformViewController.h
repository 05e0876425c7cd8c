#pragma once

#include "PresentationMode.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class PresentationAnimator;
class QDialog;
class QParallelAnimationGroup;
class QWidget;
class StoryboardSegue;

// The base of every controller of a piece of the window (a screen, a sheet's content, the splash):
// it owns one view, made on first use, and keeps the controller tree of the window:
// - its parent and children (containers such as the main content add their screens as children);
// - the controllers it presents (as a sheet on its window, or as a modal window), each of which
//   knows its presenting controller until it is dismissed.
// The appearance hooks run when the view is shown or hidden within a visible window: will appear,
// did appear (once the view is on screen), will disappear, did disappear. Main thread only.
//
// Ownership: a child belongs to its parent; a presented controller stays with whoever made it.
class PlatformViewController : public QObject {
    Q_OBJECT
public:
    explicit PlatformViewController(QObject* parent = nullptr);
    ~PlatformViewController() override;

    // The view, loaded on first use (loadView, then viewDidLoad).
    QWidget* view();
    bool isViewLoaded() const { return m_view != nullptr; }

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    PlatformViewController* parentViewController() const { return m_parent; }
    QList<PlatformViewController*> childViewControllers() const;
    // Adds the child (taken from its former parent) at the end of the children.
    void addChildViewController(PlatformViewController* child);
    void removeFromParentViewController();

    // Presents the controller's view in a sheet on this controller's window (queued behind a sheet
    // that is up) or in a modal window of its own; the default button the view chose where it was
    // built is the default of the sheet or window. Nothing when this controller's view is in no
    // window (for a sheet) or when the controller is already presented.
    void presentAsSheet(PlatformViewController* controller);
    void presentAsModalWindow(PlatformViewController* controller);
    // Presents the controller inside this controller's view with the animator; dismissing it runs the
    // animator's dismissal. Nothing when the controller is already presented.
    void presentWithAnimator(PlatformViewController* controller,
                             std::shared_ptr<PresentationAnimator> animator);
    // Presents the controller in a pop-up next to the rectangle of the popover's view, on its
    // preferred edge; a transient one closes on a click elsewhere. Nothing when it is already
    // presented or there is no view to anchor at.
    void presentAsPopover(PlatformViewController* controller, const PresentationMode::asPopover& popover);
    // Presents this controller through its parent as the mode says; nothing without a parent.
    void presentAs(const PresentationModeValue& mode);
    // Runs the storyboard segue of that identifier from this controller: its destination scene is
    // made (and belongs to this controller unless the segue gives it another parent), prepareForSegue
    // sees the segue, then it is performed. Nothing for an unknown identifier or a missing scene.
    void performSegue(const QString& identifier, QObject* sender = nullptr);
    // Swaps the child controller's view for the other's in the same place at once, and animates the
    // swap over the place as the transition options say (see ChildTransition); the completion (when
    // given) runs when that animation has ended, at once without one.
    void transitionFromViewController(PlatformViewController* from, PlatformViewController* to,
                                      unsigned options, const std::function<void()>& completion = {});
    // The animation of the last swap while it runs (tests run it to its end); none otherwise.
    QParallelAnimationGroup* runningTransition() const;

    // Puts the view in place of the current one (same parent, layout slot or frame); the old view is
    // left to the caller. Used to lift a view into a container for an animated presentation.
    void setView(QWidget* view);

    // Closes the presented controller's sheet or window and takes it off the presented list.
    void dismissViewController(PlatformViewController* controller);
    // Dismissed by the controller that presented it; nothing when it was not presented.
    void dismiss();

    QList<PlatformViewController*> presentedViewControllers() const;
    PlatformViewController* presentingViewController() const { return m_presenting; }

signals:
    // The controller's presentation is over: its sheet or window has closed, or its dismissal (and the
    // animation of it) has run and its view is hidden. A presenter that made the controller for this
    // one presentation lets it go here.
    void presentationDidEnd();

protected:
    // The controller's presentation ends: it is being dismissed, or its sheet or window has closed.
    // What the screen holds ends here, not at its next opening: the fields it has are emptied
    // (ScreenFields), so that nothing of what was typed into a closed screen is left for assistive
    // technology or the display's selection to read. A screen with more to end adds it.
    virtual void presentationWillEnd();
    // A segue from this controller is about to be performed.
    virtual void prepareForSegue(StoryboardSegue* segue, QObject* sender) {
        Q_UNUSED(segue);
        Q_UNUSED(sender);
    }
    // Makes the view; the default is a plain widget.
    virtual QWidget* loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void present(PlatformViewController* controller, bool asSheet);
    // The view becomes this controller's (watched for appearance, forgotten when destroyed).
    void adoptView(QWidget* view);
    // The view takes the old one's place: central widget, layout slot or frame in the same parent.
    static void putInPlaceOf(QWidget* old, QWidget* view);
    void presentationEnded(PlatformViewController* controller);

    QWidget* m_view = nullptr;
    QString m_title;
    QPointer<PlatformViewController> m_parent;
    QList<QPointer<PlatformViewController>> m_children;
    QList<QPointer<PlatformViewController>> m_presented;
    QPointer<PlatformViewController> m_presenting;
    QPointer<QDialog> m_host;                         // the sheet or window this controller is presented in
    std::shared_ptr<PresentationAnimator> m_animator; // the animator this controller is presented with
    QPointer<QParallelAnimationGroup> m_transition;   // the swap animating now
    bool m_appeared = false;
    bool m_dismissing = false; // an animated dismissal runs: its end hides the view
};
