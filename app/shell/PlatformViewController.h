#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;
class QWidget;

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
    // that is up) or in a modal window of its own. Nothing when this controller's view is in no
    // window (for a sheet) or when the controller is already presented.
    void presentAsSheet(PlatformViewController* controller);
    void presentAsModalWindow(PlatformViewController* controller);
    // Closes the presented controller's sheet or window and takes it off the presented list.
    void dismissViewController(PlatformViewController* controller);
    // Dismissed by the controller that presented it; nothing when it was not presented.
    void dismiss();

    QList<PlatformViewController*> presentedViewControllers() const;
    PlatformViewController* presentingViewController() const { return m_presenting; }

protected:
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
    void presentationEnded(PlatformViewController* controller);

    QWidget* m_view = nullptr;
    QString m_title;
    QPointer<PlatformViewController> m_parent;
    QList<QPointer<PlatformViewController>> m_children;
    QList<QPointer<PlatformViewController>> m_presented;
    QPointer<PlatformViewController> m_presenting;
    QPointer<QDialog> m_host; // the sheet or window this controller is presented in
    bool m_appeared = false;
};
