#pragma once

#include "StackItemContainer.h"
#include "app/shell/PlatformViewController.h"

#include <QPointer>
#include <QVariantAnimation>
#include <memory>

// The body of a collapsible item. Its view's height and its content's height are the two heights
// the item opens to and closes from: the open height is savedWebviewContentLenght, known once the
// content has loaded (0 before). The first read of stackItemContainer() makes the item's header
// (the main storyboard's "HeaderViewController") and the container, in the state
// dislcosureState() seeds. Main thread only.
class StackBaseViewController : public PlatformViewController, public StackItemBody {
    Q_OBJECT
public:
    // The duration of the open and close animation.
    static constexpr int animationMs = 250;

    explicit StackBaseViewController(QObject* parent = nullptr);
    ~StackBaseViewController() override;

    PlatformViewController* viewController() override { return this; }
    void show(bool animated) override { setExpanded(true, animated); }
    void hide(bool animated) override { setExpanded(false, animated); }

    // Opens to the open height or closes to 0; animated, the heights ease in and out.
    void setExpanded(bool expand, bool animated);

    // The heights the item is set to (the end values while an animation runs).
    int heightConstraint() const { return m_heightConstraint; }
    int heightConstraintWebview() const { return m_heightConstraintWebview; }
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }

    double savedWebviewContentLenght() const { return m_savedWebviewContentLenght; }
    void setSavedWebviewContentLenght(double height) { m_savedWebviewContentLenght = height; }

    StackItemContainer::DisclosureState dislcosureState() const { return m_dislcosureState; }
    void setDislcosureState(StackItemContainer::DisclosureState state) { m_dislcosureState = state; }

    // The header's title; empty here.
    virtual QString headerTitle() const { return QString(); }

    // Made on first read (none, for good, when no header can be made).
    StackItemContainer* stackItemContainer();

protected:
    void viewDidLoad() override;
    // The widget whose height is the content's height; none in this class.
    virtual QWidget* contentView() const { return nullptr; }

private:
    void applyHeights(int itemHeight, int contentHeight);

    int m_heightConstraint = 0;
    int m_heightConstraintWebview = 0;
    double m_savedWebviewContentLenght = 0;
    StackItemContainer::DisclosureState m_dislcosureState = StackItemContainer::DisclosureState::open;
    std::unique_ptr<StackItemContainer> m_stackItemContainer;
    bool m_containerMade = false;
    QVariantAnimation m_animation;
};
