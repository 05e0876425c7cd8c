// Presenting controllers over one another: the slide and fade frames of the transition animator in
// each direction and their reversal, the lifted presenting view, the segues and their registry,
// present(as:), and what a screen held ending at its close, however it closes.
#include "TestSupport.h"
#include "app/Storyboard.h"
#include "app/shell/DismissSegue.h"
#include "app/shell/PlatformViewController.h"
#include "app/shell/PresentWithAnimatorSegue.h"
#include "app/shell/TransitionAnimator.h"
#include "app/shell/TransitionAnimatorNotifiable.h"
#include "ui/TransitionFrames.h"

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMainWindow>
#include <QParallelAnimationGroup>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace TransitionOptions;

// Keeps every completion it is told of, in order, so a test can check the latest type and also
// count them to catch one told twice or not at all.
class NotifiedController : public PlatformViewController, public TransitionAnimatorNotifiable {
public:
    QList<TransitionType> completed;
    void transitionDidComplete(TransitionType type) override { completed.append(type); }
};

// A view without an opacity effect counts as fully opaque, so 1.0 means either a finished fade or
// no fade at all.
qreal opacity(QWidget* view) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// Jumps the running animation to its end instead of waiting for it. Qt stops the group and emits
// its finished signal inside setCurrentTime, so what the animator does on completion can be
// checked on the next line. A failed assertion here leaves only this helper; the calling test goes
// on.
void finish(TransitionAnimator& animator) {
    QParallelAnimationGroup* group = animator.runningAnimation();
    ASSERT_NE(group, nullptr);
    group->setCurrentTime(group->totalDuration());
}

// A screen to fill in: a one-line field, a field of lines, and a text shown read-only as a label.
class FormController : public PlatformViewController {
public:
    // All three stay null until loadView has run, so the view has to be asked for before a test
    // touches them. The view owns them as its children.
    QLineEdit* line = nullptr;
    QPlainTextEdit* lines = nullptr;
    QPlainTextEdit* label = nullptr;

protected:
    QWidget* loadView() override {
        auto* view = new QWidget();
        auto* layout = new QVBoxLayout(view);
        line = new QLineEdit(view);
        lines = new QPlainTextEdit(view);
        label = new QPlainTextEdit(QStringLiteral("Shown, not typed"), view);
        // Being read-only is the only difference in kind between this and the field above: both
        // are the same class, so a close that cleared by class alone would empty the label too.
        label->setReadOnly(true);
        layout->addWidget(line);
        layout->addWidget(lines);
        layout->addWidget(label);
        return view;
    }
};

TEST(TransitionFramesTest, HiddenAndShownFramesInYUpCoordinates) {
    // F is the full frame and T a view half as wide, so a row shows by its width whether the view
    // was stretched to F or kept its own size.
    const QRectF F(0, 0, 400, 300), T(0, 0, 200, 300);
    struct Case {
        unsigned options;
        bool keep;
        QRectF hidden, shown;
    };
    // With the size kept, the view rests against the edge it came from: sliding left it starts at
    // x 400 and stops at 400 - 200 = 200; sliding right it starts at -200 and stops at 0. In y-up
    // coordinates y 300 lies above the frame and -300 below it. Without a slide, both frames are
    // the same.
    const Case cases[] = {
        {Crossfade | SlideLeft, false, {400, 0, 400, 300}, {0, 0, 400, 300}},
        {Crossfade | SlideLeft, true, {400, 0, 200, 300}, {200, 0, 200, 300}},
        {Crossfade | SlideRight, false, {-400, 0, 400, 300}, {0, 0, 400, 300}},
        {Crossfade | SlideRight, true, {-200, 0, 200, 300}, {0, 0, 200, 300}},
        {Crossfade | SlideDown, true, {0, 300, 400, 300}, {0, 0, 400, 300}},
        {Crossfade | SlideUp, false, {0, -300, 400, 300}, {0, 0, 400, 300}},
        {Crossfade, true, F, F},
        {SlideForward, false, {400, 0, 400, 300}, {0, 0, 400, 300}},
        {SlideBackward, false, {-400, 0, 400, 300}, {0, 0, 400, 300}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TransitionFrames::hiddenFrame(F, T, c.options, c.keep), c.hidden) << c.options << c.keep;
        EXPECT_EQ(TransitionFrames::shownFrame(F, T, c.options, c.keep, std::nullopt), c.shown) << c.options;
    }
    // Up and down both set: the hidden frame goes by down, the shown frame by up.
    const QRectF half(0, 0, 400, 100);
    EXPECT_EQ(TransitionFrames::hiddenFrame(F, half, SlideUp | SlideDown, true), QRectF(0, 300, 400, 100));
    EXPECT_EQ(TransitionFrames::shownFrame(F, half, SlideUp | SlideDown, true, std::nullopt),
              QRectF(0, 0, 400, 100));
    // A given origin replaces only the position; the size is still worked out from the options,
    // here the full 400 by 300.
    EXPECT_EQ(TransitionFrames::shownFrame(F, T, SlideLeft, false, QPointF(10, 20)),
              QRectF(10, 20, 400, 300));
    // One flip between y-up and Qt's y-down.
    EXPECT_EQ(TransitionFrames::flipped(QRectF(0, 300, 400, 300), 300), QRectF(0, -300, 400, 300));
    // The flipped y is the height less the old y less the rectangle's own height: 300 - 20 - 60 =
    // 220. x and the size are untouched.
    EXPECT_EQ(TransitionFrames::flipped(QRectF(10, 20, 50, 60), 300), QRectF(10, 220, 50, 60));
}

class AnimatorTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        // The window has no bars, so its central widget fills it and the presenting view is 400 by
        // 300, the size the expected frames are worked out from.
        window.setCentralWidget(presenting.view());
        window.show();
        // Narrower than the presenting view, so that stretching and keeping the size give
        // different results.
        presented.view()->resize(200, 300);
    }

    QMainWindow window;
    PlatformViewController presenting;
    NotifiedController presented;
};

TEST_F(AnimatorTest, EachDirectionSlidesInAndBackOut) {
    struct Case {
        unsigned options;
        QRect start; // Qt coordinates of the presenting view
    };
    // These are the y-up frames flipped: sliding down is hidden at y 300, which becomes 300 - 300
    // - 300 = -300, above the view in Qt's terms.
    const Case cases[] = {{Crossfade | SlideLeft, {400, 0, 400, 300}},
                          {Crossfade | SlideRight, {-400, 0, 400, 300}},
                          {Crossfade | SlideDown, {0, -300, 400, 300}}, // from above
                          {Crossfade | SlideUp, {0, 300, 400, 300}},    // from below
                          {Crossfade, {0, 0, 400, 300}}};
    for (const Case& c : cases) {
        auto animator = std::make_shared<TransitionAnimator>(0.3, c.options);
        // The round before left this view stretched to 400 wide, so it is made narrow again for
        // each direction.
        presented.view()->resize(200, 300);
        presenting.presentWithAnimator(&presented, animator);
        EXPECT_EQ(presented.view()->parentWidget(), presenting.view());
        EXPECT_EQ(presented.view()->geometry(), c.start) << c.options;
        EXPECT_EQ(opacity(presented.view()), 0.0);
        // The duration is given in seconds and the animation runs in milliseconds: 0.3 becomes
        // 300.
        EXPECT_EQ(animator->runningAnimation()->totalDuration(), 300);
        finish(*animator);
        EXPECT_EQ(presented.view()->geometry(), QRect(0, 0, 400, 300)) << c.options;
        EXPECT_EQ(opacity(presented.view()), 1.0);
        EXPECT_EQ(presented.completed.last(), TransitionType::present);

        presenting.dismissViewController(&presented);
        // The controller leaves the list as soon as it is dismissed, while its view is still on
        // its way out.
        EXPECT_TRUE(presenting.presentedViewControllers().isEmpty());
        ASSERT_NE(animator->runningAnimation(), nullptr);
        QParallelAnimationGroup* group = animator->runningAnimation();
        // Stops one millisecond short, because at the very end the view is taken off its parent.
        // The dismissal also plays forwards in time, from the shown frame to the hidden one, so
        // its end is again the total duration.
        group->setCurrentTime(group->totalDuration() - 1);
        // At 299 of 300 ms an even slide over 400 pixels would be little more than one pixel
        // short; the tolerance of 10 leaves room for an uneven one.
        EXPECT_NEAR(presented.view()->x(), c.start.x(), 10) << "back out the way it came";
        EXPECT_NEAR(presented.view()->y(), c.start.y(), 10);
        finish(*animator);
        EXPECT_EQ(presented.view()->parentWidget(), nullptr);
        EXPECT_EQ(presented.completed.last(), TransitionType::dismiss);
    }
    // Five directions, each presented and dismissed once, make ten completions, so none was told
    // twice.
    EXPECT_EQ(presented.completed.size(), 10);
}

TEST_F(AnimatorTest, KeepOriginalSizeOriginAndBackground) {
    auto animator = std::make_shared<TransitionAnimator>(0.3, Crossfade | SlideLeft);
    animator->keepOriginalSize = true;
    presenting.presentWithAnimator(&presented, animator);
    // The kept width of 200 puts the start just outside the right edge at x 400; the resting place
    // is 400 - 200 = 200.
    EXPECT_EQ(presented.view()->geometry(), QRect(400, 0, 200, 300));
    EXPECT_TRUE(presented.view()->autoFillBackground()) << "a view without a background gets one";
    finish(*animator);
    EXPECT_EQ(presented.view()->geometry(), QRect(200, 0, 200, 300));
    // It follows the presenting view's size.
    window.resize(500, 300);
    // The left edge stays at 200 and the width takes up the 100 pixels gained: 200 + 100 = 300.
    EXPECT_EQ(presented.view()->geometry(), QRect(200, 0, 300, 300));
    presenting.dismissViewController(&presented);
    finish(*animator);

    NotifiedController other;
    // Both the colour and the fill flag are set before presenting, so this view already counts as
    // having a background and the animator's blue must not replace it.
    QPalette own = other.view()->palette();
    own.setColor(QPalette::Window, Qt::red);
    other.view()->setPalette(own);
    other.view()->setAutoFillBackground(true);
    auto placed = std::make_shared<TransitionAnimator>(0.3, SlideDown);
    placed->backgroundColor = Qt::blue;
    placed->origin = QPointF(10, 20); // y-up: 20 above the bottom
    other.view()->resize(400, 300);
    presenting.presentWithAnimator(&other, placed);
    EXPECT_EQ(opacity(other.view()), 1.0) << "no crossfade bit: no fade";
    finish(*placed);
    // The view was 400 wide but takes the presenting view's 500. Its y comes from flipping the
    // origin: 300 - 20 - 300 = -20.
    EXPECT_EQ(other.view()->geometry(), QRect(10, -20, 500, 300)) << "the presenting view's size, placed";
    EXPECT_EQ(other.view()->palette().color(QPalette::Window), QColor(Qt::red)) << "keeps its own background";
}

TEST_F(AnimatorTest, RemoveFromViewLiftsThePresentingViewAndPutsItBack) {
    // Kept here because view() returns the container while the screen is presented, and the
    // original could no longer be reached through the controller.
    QWidget* original = presenting.view();
    auto animator = std::make_shared<TransitionAnimator>(0.3, Crossfade | SlideDown);
    animator->removeFromView = true;
    presenting.presentWithAnimator(&presented, animator);
    QWidget* container = presenting.view();
    EXPECT_NE(container, original);
    EXPECT_EQ(window.centralWidget(), container);
    EXPECT_EQ(original->parentWidget(), container);
    EXPECT_EQ(animator->fromView, original);
    EXPECT_EQ(presented.view()->parentWidget(), container);
    finish(*animator);
    EXPECT_FALSE(original->isVisible()) << "out of sight while the sign-in screen is shown";

    presenting.dismissViewController(&presented);
    // Shown again when the dismissal starts, not when it ends, so that it is there behind the view
    // sliding away. The container goes only once the animation is finished.
    EXPECT_TRUE(original->isVisible());
    finish(*animator);
    EXPECT_EQ(presenting.view(), original);
    EXPECT_EQ(window.centralWidget(), original);
    EXPECT_EQ(opacity(original), 1.0);
}

TEST(SegueTest, VariantsSetTheirDirectionAndPerformPresents) {
    QObject owner; // the controllers go last, after the window and its views
    // Locals are destroyed in reverse order, so the window declared further down goes before the
    // owner and the controllers it holds.
    auto* source = new PlatformViewController(&owner);
    auto* destination = new PlatformViewController(&owner);
    struct Case {
        std::unique_ptr<PresentWithAnimatorSegue> segue;
        unsigned options;
    };
    // Filled by push_back because a case holds a unique_ptr, which cannot be copied out of a
    // braced list.
    std::vector<Case> cases;
    // Each expected value is 1, which the crossfade segue has alone, plus at most one further bit:
    // 33 is 1 + 32. The plain segue expects the same as the slide down. Written as numbers, they
    // also fail if the options are renumbered.
    cases.push_back({std::make_unique<PresentWithAnimatorSegue>("s", source, destination), 33});
    cases.push_back({std::make_unique<SlideDownSegue>("s", source, destination), 33});
    cases.push_back({std::make_unique<SlideUpSegue>("s", source, destination), 17});
    cases.push_back({std::make_unique<SlideLeftSegue>("s", source, destination), 65});
    cases.push_back({std::make_unique<SlideRightSegue>("s", source, destination), 129});
    cases.push_back({std::make_unique<CrossfadeSegue>("s", source, destination), 1});
    for (const Case& c : cases) {
        auto* animator = dynamic_cast<TransitionAnimator*>(c.segue->animator.get());
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->transition, c.options);
        EXPECT_DOUBLE_EQ(animator->duration, 0.3);
        EXPECT_FALSE(c.segue->addAsChild);
    }

    QWidget window;
    source->view()->setParent(&window);
    window.show();
    auto* parent = new PlatformViewController(&owner);
    parent->addChildViewController(destination);
    SlideLeftSegue segue("s", source, destination);
    segue.addAsChild = true;
    segue.perform();
    EXPECT_EQ(destination->parentViewController(), parent) << "a controller with a parent is not added again";
    // Being a child and being presented are separate: the destination keeps its parent while
    // another controller presents it.
    EXPECT_EQ(destination->presentingViewController(), source);

    auto* orphan = new PlatformViewController(&owner);
    SlideUpSegue child("s", source, orphan);
    child.addAsChild = true;
    child.perform();
    EXPECT_EQ(orphan->parentViewController(), source);

    QObject notAController;
    SlideUpSegue nothing("s", source, &notAController);
    nothing.perform(); // does nothing
    // The destination and the orphan; the segue to a plain object added none.
    EXPECT_EQ(source->presentedViewControllers().size(), 2);

    // The controller to dismiss is the segue's source, and whoever presents it is found from
    // there, so no destination is needed.
    DismissSegue dismiss("d", orphan, nullptr);
    dismiss.perform();
    EXPECT_EQ(source->presentedViewControllers().size(), 1);
    DismissSegue notPresented("d", parent, nullptr);
    notPresented.perform(); // presented by none: nothing
}

TEST(SegueTest, RegisteredSeguesMakeTheirDestinationAndLetTheSourcePrepare) {
    class Source : public PlatformViewController {
    public:
        QStringList prepared;

    protected:
        void prepareForSegue(StoryboardSegue* segue, QObject*) override {
            // Recording the identifier shows which segues got as far as being prepared.
            prepared << segue->identifier();
            if (auto* animated = qobject_cast<PresentWithAnimatorSegue*>(segue)) {
                // Set here because preparing comes before performing, so the source can still
                // change how the destination will be presented.
                dynamic_cast<TransitionAnimator*>(animated->animator.get())->removeFromView = true;
            }
        }
    };
    QMainWindow window;
    Source source;
    window.setCentralWidget(source.view());
    window.show();
    // The main storyboard is shared by the whole process, so both registrations are taken back
    // below and do not reach other tests.
    Storyboard::main().registerController(QStringLiteral("TestScene"),
                                          [] { return new PlatformViewController(); });
    Storyboard::main().registerSegue(
        QStringLiteral("showTest"), QStringLiteral("TestScene"),
        [](const QString& id, QObject* s, QObject* d) { return new CrossfadeSegue(id, s, d); });
    source.performSegue(QStringLiteral("showTest"));
    EXPECT_EQ(source.prepared, QStringList{"showTest"});
    ASSERT_EQ(source.presentedViewControllers().size(), 1);
    // The factory returns a controller without a parent; performing the segue makes the source its
    // owner.
    EXPECT_EQ(source.presentedViewControllers().first()->parent(), &source);
    EXPECT_EQ(window.centralWidget(), source.view()) << "lifted into a container";

    source.performSegue(QStringLiteral("unknown"));
    // The segue stays registered while its scene is gone, which tests a destination that cannot be
    // made apart from an unknown identifier.
    Storyboard::main().unregisterController(QStringLiteral("TestScene"));
    source.performSegue(QStringLiteral("showTest")); // no scene: nothing
    // Still only the first segue: neither failed attempt reached the preparing step.
    EXPECT_EQ(source.prepared.size(), 1);
    Storyboard::main().unregisterSegue(QStringLiteral("showTest"));
}

TEST(PresentAsTest, PresentsThroughTheParentOrNotAtAll) {
    QMainWindow window;
    PlatformViewController parent;
    window.setCentralWidget(parent.view());
    window.resize(400, 300);
    window.show();

    PlatformViewController loose;
    loose.presentAs(PresentationMode::asSheet{});
    EXPECT_EQ(loose.presentingViewController(), nullptr) << "no parent: nothing";

    auto* sheet = new PlatformViewController();
    // The parent does the presenting, so the controller has to be its child before presentAs is
    // called.
    parent.addChildViewController(sheet);
    sheet->presentAs(PresentationMode::asSheet{});
    EXPECT_EQ(sheet->presentingViewController(), &parent);
    parent.dismissViewController(sheet);

    auto* animated = new PlatformViewController();
    parent.addChildViewController(animated);
    auto animator = std::make_shared<TransitionAnimator>(0.3, Crossfade | SlideRight);
    animated->presentAs(PresentationMode::animator{animator});
    EXPECT_EQ(animated->presentingViewController(), &parent);
    EXPECT_EQ(animated->view()->parentWidget(), parent.view());
    finish(*animator);

    auto* popover = new PlatformViewController();
    parent.addChildViewController(popover);
    popover->presentAs(
        PresentationMode::asPopover{QRect(10, 10, 20, 20), parent.view(), Qt::RightEdge, true});
    EXPECT_EQ(popover->presentingViewController(), &parent);
    ASSERT_TRUE(popover->view()->window()->isVisible());
    // The anchor rectangle is in the parent view's coordinates and ends at 10 + 20 = 30, so a
    // popover on its right edge starts there or further right on the screen.
    EXPECT_GE(popover->view()->window()->x(), parent.view()->mapToGlobal(QPoint(30, 0)).x());
    parent.dismissViewController(popover);

    auto* first = new PlatformViewController();
    auto* second = new PlatformViewController();
    parent.addChildViewController(first);
    parent.addChildViewController(second);
    // A holder of its own, apart from the parent's view, shows that the second view goes where the
    // first one was and not simply into the parent.
    auto* slot = new QWidget(parent.view());
    first->setView(new QWidget(slot));
    QWidget* firstView = first->view();
    second->presentAs(PresentationMode::transitionFrom{first, Crossfade});
    EXPECT_EQ(second->view()->parentWidget(), slot);
    EXPECT_FALSE(firstView->isVisible());
}

} // namespace

namespace {

// However a screen closes (dismissed with its animation, its sheet dismissed, its window closed by the
// window system), what was typed into it ends at the close: its fields are empty and nothing takes
// the text back; what it shows read-only stays. Its end is told once it has closed.
TEST(ClosingTest, WhatAScreenHeldEndsAtItsCloseAndItsEndIsToldOnce) {
    QMainWindow window;
    PlatformViewController presenting;
    window.resize(400, 300);
    window.setCentralWidget(presenting.view());
    window.show();
    struct Way {
        const char* name;
        // Returns the animator when there is an animation to finish, and null for the ways that
        // have none; the loop below goes by that.
        std::function<std::shared_ptr<TransitionAnimator>(FormController&)> present;
        std::function<void(FormController&)> close;
    };
    const Way ways[] = {
        {"dismissed with an animation",
         [&](FormController& form) {
             auto animator = std::make_shared<TransitionAnimator>(0.3, Crossfade | SlideDown);
             presenting.presentWithAnimator(&form, animator);
             return animator;
         },
         [&](FormController& form) { presenting.dismissViewController(&form); }},
        {"a sheet dismissed",
         [&](FormController& form) {
             presenting.presentAsSheet(&form);
             return nullptr;
         },
         [&](FormController& form) { presenting.dismissViewController(&form); }},
        {"a window closed by the window system",
         [&](FormController& form) {
             presenting.presentAsModalWindow(&form);
             return nullptr;
         },
         [](FormController& form) { qobject_cast<QDialog*>(form.view()->window())->reject(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // A new form for each way, so that neither text nor undo history is carried over. The spy
        // is declared after it and so is destroyed first.
        FormController form;
        QSignalSpy ended(&form, &PlatformViewController::presentationDidEnd);
        const std::shared_ptr<TransitionAnimator> animator = way.present(form);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return form.view()->isVisible(); }));
        if (animator) {
            finish(*animator);
        }
        form.line->setText(QStringLiteral("typed"));
        // Setting the whole text clears the undo history in both kinds of field, so the insertion
        // after it is what gives undo something to bring back.
        form.line->insert(QStringLiteral(" more"));
        form.lines->setPlainText(QStringLiteral("lines"));
        form.lines->insertPlainText(QStringLiteral(" typed"));

        way.close(form);
        // Checked before the closing animation is finished: the text goes when the close starts,
        // not when the view has slid away.
        EXPECT_TRUE(form.line->text().isEmpty());
        EXPECT_TRUE(form.lines->toPlainText().isEmpty());
        form.line->undo();
        form.lines->undo();
        EXPECT_TRUE(form.line->text().isEmpty()) << "taken back";
        EXPECT_TRUE(form.lines->toPlainText().isEmpty()) << "taken back";
        EXPECT_EQ(form.label->toPlainText(), QStringLiteral("Shown, not typed"));
        if (animator) {
            // For an animated close the signal has to wait for the animation, unlike the clearing
            // of the fields.
            EXPECT_EQ(ended.size(), 0) << "told before the screen slid away";
            finish(*animator);
        }
        EXPECT_TRUE(TestSupport::waitUntil([&] { return ended.size() == 1; }));
        // Waiting stops at the first signal, so the queued work is run as well before counting
        // again; a second signal still on its way would then show.
        ASSERT_TRUE(TestSupport::processQueuedWork());
        EXPECT_EQ(ended.size(), 1);
        EXPECT_TRUE(presenting.presentedViewControllers().isEmpty());
    }
}

} // namespace
