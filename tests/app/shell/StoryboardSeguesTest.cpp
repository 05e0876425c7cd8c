// The storyboard segues besides the animated presentation: split-view items, the table pop-up, the
// child swap, window content, child windows, and the segue classes by name.
#include "app/Storyboard.h"
#include "app/shell/ChildTransition.h"
#include "app/shell/ChildWindowSegue.h"
#include "app/shell/ChildWindows.h"
#include "app/shell/DismissSegue.h"
#include "app/shell/ReplaceWindowContentSegue.h"
#include "app/shell/SegueClasses.h"
#include "app/shell/SplitViewController.h"
#include "app/shell/SplitViewSegue.h"
#include "app/shell/TablePopoverSegue.h"
#include "app/shell/TransitionFromViewSegue.h"
#include "app/shell/WindowContent.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMainWindow>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs queued window-system events and pending deletions until the condition holds (or gives up
// after a bounded number of rounds); never waits on a clock.
[[nodiscard]] bool processUntil(const std::function<bool()>& condition) {
    // The condition is tested before each round, so one that already holds runs no events, and
    // once more at the end for the result. It may be called up to 202 times and should have no
    // effects of its own.
    for (int round = 0; round < 200 && !condition(); ++round) {
        QApplication::processEvents();
        // processEvents() leaves deferred deletions alone when no event loop is running, so
        // conditions that wait for an object to vanish depend on this line.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return condition();
}

// A plain controller known by its title, which lets the tests compare the order of controllers as
// a list of names.
class Named : public PlatformViewController {
public:
    explicit Named(const QString& name, QObject* parent = nullptr)
        : PlatformViewController(parent) {
        setTitle(name);
    }
};

// Reads the titles in the order of the split view's items, so a single comparison covers which
// controllers are present and where they stand.
QStringList titlesOf(const SplitViewController& split) {
    QStringList titles;
    for (const SplitViewItem* item : split.splitViewItems()) {
        titles << item->viewController()->title();
    }
    return titles;
}

// Three controllers in a split view and a fourth, the destination, outside it. The controllers are
// children of owner, which is declared before the split view and so destroyed after it; the split
// view never outlives the controllers it shows.
class SplitViewSegueTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"first", "second", "third"}) {
            auto* controller = new Named(QString::fromLatin1(name), &owner);
            split.addSplitViewItem(SplitViewItem::splitViewItemWithViewController(controller));
            items << controller;
        }
        destination = new Named(QStringLiteral("destination"), &owner);
    }

    QObject owner;
    SplitViewController split;
    QList<PlatformViewController*> items;
    Named* destination = nullptr;
};

// The destination is appended at the end in each case; replace only decides whether an item goes
// first, and which one. With "second" as the source, first, second, third becomes first, third,
// destination.
TEST_F(SplitViewSegueTest, ReplacesTheSourcesItemOrTheLastOrAppends) {
    struct Case {
        const char* what;
        bool replace;
        bool sourceHasItem;
        QStringList after;
    };
    const Case cases[] = {
        {"the source's item makes room", true, true, {"first", "third", "destination"}},
        {"a child without an item: the last item goes", true, false, {"first", "second", "destination"}},
        {"no replace: appended only", false, true, {"first", "second", "third", "destination"}},
    };
    for (const Case& c : cases) {
        // A new split view for each case, because the segue changes the one it works on. The
        // fixture's own split view stays untouched by this test.
        SplitViewController local;
        QObject controllers;
        QList<PlatformViewController*> made;
        for (const char* name : {"first", "second", "third"}) {
            made << new Named(QString::fromLatin1(name), &controllers);
            local.addSplitViewItem(SplitViewItem::make(made.last(), SplitViewItem::InitType::standard));
        }
        auto* source = made[1];
        // A child controller of the split view that has no item there. The segue finds the split
        // view through it but no item to remove, and so takes the last one, "third".
        if (!c.sourceHasItem) {
            source = new Named(QStringLiteral("loose"), &controllers);
            local.addChildViewController(source);
        }
        auto* target = new Named(QStringLiteral("destination"), &controllers);
        SplitViewSegue segue(QStringLiteral("s"), source, target);
        segue.replace = c.replace;
        segue.perform();
        EXPECT_EQ(titlesOf(local), c.after) << c.what;
        // The order of the items alone isn't enough: the controller tree, the parent of the view
        // and the number of widgets in the splitter have to agree with it, so a replaced view left
        // in the splitter would be noticed.
        EXPECT_EQ(target->parentViewController(), &local) << c.what;
        EXPECT_EQ(target->view()->parentWidget(), local.splitView()) << c.what;
        EXPECT_EQ(local.splitView()->count(), c.after.size()) << c.what;
    }
}

// Replacing works in both directions. The segue passes its own item kind to whatever it puts in,
// so after the unwind the source comes back as a sidebar too, although it was not added as one.
TEST_F(SplitViewSegueTest, UnwindPutsTheSourceBackAndTheKindIsKept) {
    SplitViewSegue segue(QStringLiteral("s"), items[1], destination);
    segue.splitViewType = SplitViewItem::InitType::sidebar;
    segue.perform();
    EXPECT_EQ(items[1]->parentViewController(), nullptr) << "the replaced controller leaves the split view";
    EXPECT_EQ(items[1]->view()->parentWidget(), nullptr);
    EXPECT_EQ(split.splitViewItemForViewController(destination)->type(), SplitViewItem::InitType::sidebar);
    // The kind has an effect on the splitter: the view of a sidebar item can be collapsed.
    EXPECT_TRUE(split.splitView()->isCollapsible(split.splitView()->indexOf(destination->view())));

    segue.unwind();
    // The source returns at the end, not to its former place in the middle, because unwinding
    // appends just as performing does.
    EXPECT_EQ(titlesOf(split), (QStringList{"first", "third", "second"}));
    EXPECT_EQ(split.splitViewItemForViewController(items[1])->type(), SplitViewItem::InitType::sidebar);
    EXPECT_EQ(split.splitViewItemForViewController(destination), nullptr);

    // Without replace, unwinding only takes the destination's item away.
    SplitViewSegue adding(QStringLiteral("s"), items[0], destination);
    // With replace off, perform() gives first, third, second, destination, and unwind() removes
    // the destination alone. The source has kept its item all along and must not get a second one.
    adding.replace = false;
    adding.perform();
    adding.unwind();
    EXPECT_EQ(titlesOf(split), (QStringList{"first", "third", "second"}));
}

// Each of the calls lacks something the segue needs: a parent that is a split view, a parent at
// all, a destination that is a controller, or a destination placed in a split view to unwind from.
// None may change the split view or give the destination a parent.
TEST_F(SplitViewSegueTest, NothingWithoutASplitViewParentOrAController) {
    Named plainParent(QStringLiteral("parent"));
    auto* child = new Named(QStringLiteral("child"));
    plainParent.addChildViewController(child);
    SplitViewSegue(QStringLiteral("s"), child, destination).perform();
    SplitViewSegue(QStringLiteral("s"), new Named(QStringLiteral("orphan"), &owner), destination).perform();
    QObject notAController;
    SplitViewSegue(QStringLiteral("s"), items[0], &notAController).perform();
    SplitViewSegue(QStringLiteral("s"), items[0], destination).unwind(); // the destination has no parent
    EXPECT_EQ(titlesOf(split), (QStringList{"first", "second", "third"}));
    EXPECT_EQ(destination->parentViewController(), nullptr);

    // An empty split view removes nothing and takes the destination.
    SplitViewController empty;
    // The source is a child without an item, so the segue would turn to the last item, and here
    // there is none. replace is left at its default, which is on, as the unwind test shows by
    // replacing without setting it.
    auto* loose = new Named(QStringLiteral("loose"), &owner);
    empty.addChildViewController(loose);
    SplitViewSegue(QStringLiteral("s"), loose, destination).perform();
    EXPECT_EQ(titlesOf(empty), QStringList{"destination"});
}

// Shows the source's view as the content of a real window, for segues that depend on windows and
// positions. The destination starts out in no window. Both controllers are made by their member
// initialisers, which need owner to be declared before them.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        window.setCentralWidget(source->view());
        window.move(100, 100);
        window.show();
    }
    QObject owner; // goes last, after the window
    QMainWindow window;
    Named* source = new Named(QStringLiteral("source"), &owner);
    Named* destination = new Named(QStringLiteral("destination"), &owner);
};

// Without a selection the pop-up is placed against the whole table, with one against the selected
// row's first cell. The behaviour decides the type of window: transient gives a pop-up,
// applicationDefined a tool window.
TEST_F(WindowTest, TablePopoverAnchorsAtTheSelectedRowOrTheWholeTable) {
    auto* table = new QTableWidget(20, 2);
    for (int row = 0; row < 20; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("row %1").arg(row)));
    }
    auto* layout = new QVBoxLayout(source->view());
    layout->addWidget(table);
    // Screen positions are compared below, so the table has to be laid out and visible first.
    ASSERT_TRUE(processUntil([&] { return table->isVisible(); }));

    TablePopoverSegue segue(QStringLiteral("p"), source, destination);
    EXPECT_EQ(segue.preferredEdge, Qt::RightEdge);
    EXPECT_EQ(segue.popoverBehavior, TablePopoverSegue::PopoverBehavior::transient);
    // No table has been set yet, so nothing may be presented, and the same segue has to work once
    // it gets one.
    segue.perform();
    EXPECT_TRUE(segue.tableView.isNull());
    EXPECT_TRUE(source->presentedViewControllers().isEmpty()) << "no table: nothing";

    segue.tableView = table;
    segue.perform();
    ASSERT_EQ(destination->presentingViewController(), source);
    QWidget* popup = destination->view()->window();
    EXPECT_EQ(popup->windowType(), Qt::Popup) << "transient: closes on a click elsewhere";
    const QRect tableOnScreen(table->mapToGlobal(QPoint(0, 0)), table->size());
    // QRect::right() is the last column inside the rectangle, hence the + 1. A table at x = 100
    // that is 300 wide has right() = 399, and the pop-up starts at 400.
    EXPECT_EQ(popup->x(), tableOnScreen.right() + 1) << "right of the whole table";
    EXPECT_EQ(popup->y() + popup->height() / 2, tableOnScreen.center().y());
    source->dismissViewController(destination);
    // The same destination is presented again below, which needs the first presentation to have
    // ended.
    ASSERT_TRUE(processUntil([&] { return source->presentedViewControllers().isEmpty(); }));

    table->selectRow(2);
    TablePopoverSegue atRow(QStringLiteral("p"), source, destination);
    atRow.tableView = table;
    atRow.popoverBehavior = TablePopoverSegue::PopoverBehavior::applicationDefined;
    atRow.preferredEdge = Qt::BottomEdge;
    atRow.perform();
    ASSERT_EQ(destination->presentingViewController(), source);
    popup = destination->view()->window();
    EXPECT_EQ(popup->windowType(), Qt::Tool) << "stays until closed by the program";
    // visualRect() gives the cell in coordinates of the viewport, not of the table, so the
    // viewport has to do the mapping; the table itself would be off by its headers and frame.
    const QRect cell = table->visualRect(table->model()->index(2, 0));
    const QRect cellOnScreen(table->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    // A tool window's frame may add a few pixels around it.
    EXPECT_NEAR(popup->y(), cellOnScreen.bottom() + 1, 3) << "under the selected row's cell";
    EXPECT_NEAR(popup->x() + popup->width() / 2, cellOnScreen.center().x(), 3);
    source->dismissViewController(destination);
    ASSERT_TRUE(processUntil([&] { return source->presentedViewControllers().isEmpty(); }));

    // The segue outlives the table here. Its pointer turns null, and performing it again is the
    // same as having no table.
    delete table;
    EXPECT_TRUE(atRow.tableView.isNull()) << "held weakly";
    atRow.perform();
    EXPECT_TRUE(source->presentedViewControllers().isEmpty());
}

// Runs each kind of transition between the same two children, swapping their roles after each. The
// segue changes controllers and views at once and then animates pictures of the old and new view
// on top, so the test checks the real views first and the pictures after that.
TEST_F(WindowTest, TransitionFromViewSwapsChildrenAndAnimatesTheSwap) {
    using namespace TransitionOptions;
    auto* parent = new Named(QStringLiteral("parent"), &owner);
    auto* layout = new QVBoxLayout(source->view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(parent->view());
    auto* inner = new Named(QStringLiteral("inner"));
    parent->addChildViewController(inner);
    // With the margins at 0 the inner view fills its parent, so the pictures can be compared with
    // rectangles that start at 0, 0.
    auto* parentLayout = new QVBoxLayout(parent->view());
    parentLayout->setContentsMargins(0, 0, 0, 0);
    parentLayout->addWidget(inner->view());
    // The expected positions are built from the width and height, so both must come from a
    // finished layout; with a height of 0 the vertical cases would prove nothing.
    ASSERT_TRUE(processUntil([&] { return inner->view()->isVisible() && inner->view()->height() > 0; }));
    const int W = inner->view()->width();
    const int H = inner->view()->height();

    struct Case {
        unsigned options;
        QPoint incomingFrom; // where the new view's picture starts
        QPoint outgoingTo;   // where the old view's picture ends
    };
    // Where the pictures start and end for each option. With SlideLeft in a view 400 wide, the new
    // picture starts at x = 400 and moves to 0 while the old one goes from 0 to -400. A crossfade
    // alone moves neither.
    const Case cases[] = {
        {Crossfade | SlideDown, {0, -H}, {0, H}}, // the segue's own options: in from above
        {SlideLeft, {W, 0}, {-W, 0}},
        {SlideRight, {-W, 0}, {W, 0}},
        {SlideUp, {0, H}, {0, -H}},
        {SlideForward, {W, 0}, {-W, 0}},
        {Crossfade, {0, 0}, {0, 0}},
    };
    PlatformViewController* shown = inner;
    PlatformViewController* coming = destination;
    int completions = 0;
    for (const Case& c : cases) {
        TransitionFromViewSegue segue(QStringLiteral("t"), shown, coming);
        EXPECT_EQ(segue.transition, Crossfade | SlideDown);
        EXPECT_TRUE(segue.wantsLayer);
        segue.transition = c.options;
        segue.completionHandler = [&] { ++completions; };
        // Remembered for each case, because the counter runs on through the whole test and the
        // completion has to come exactly once in each.
        const int before = completions;
        segue.perform();
        EXPECT_EQ(coming->parentViewController(), parent);
        // The new view takes the old one's index in the layout before the animation starts, so the
        // layout is already final while the pictures move above it.
        EXPECT_EQ(parentLayout->indexOf(coming->view()), 0) << "in the source's place at once";
        EXPECT_FALSE(shown->view()->isVisible());

        QParallelAnimationGroup* group = parent->runningTransition();
        ASSERT_NE(group, nullptr) << c.options;
        EXPECT_EQ(group->totalDuration(), 300);
        // The pictures are labels found by their fixed object names, which tells the incoming one
        // from the outgoing one.
        auto* incoming =
            parent->view()->findChild<QLabel*>(QString::fromLatin1(ChildTransition::kIncomingName));
        auto* outgoing =
            parent->view()->findChild<QLabel*>(QString::fromLatin1(ChildTransition::kOutgoingName));
        ASSERT_TRUE(incoming && outgoing);
        EXPECT_EQ(incoming->geometry(), QRect(c.incomingFrom, QSize(W, H))) << c.options;
        EXPECT_EQ(outgoing->geometry(), QRect(0, 0, W, H)) << c.options;
        EXPECT_EQ(completions, before) << "the completion waits for the end of the animation";

        // Jumps to the end instead of waiting 300 ms. Reaching the total duration finishes the
        // group, which is why the completion is expected directly afterwards, without any events
        // being run.
        group->setCurrentTime(group->totalDuration());
        EXPECT_EQ(incoming->geometry(), QRect(0, 0, W, H)) << c.options;
        EXPECT_EQ(outgoing->geometry(), QRect(c.outgoingTo, QSize(W, H))) << c.options;
        // Only options with the crossfade bit give the pictures an opacity effect that can be read
        // here; for a plain slide the positions are all there is to check.
        if (c.options & Crossfade) {
            EXPECT_EQ(qobject_cast<QGraphicsOpacityEffect*>(incoming->graphicsEffect())->opacity(), 1.0);
            EXPECT_EQ(qobject_cast<QGraphicsOpacityEffect*>(outgoing->graphicsEffect())->opacity(), 0.0);
        }
        EXPECT_EQ(completions, before + 1);
        // Neither child view has labels of its own, so any label still found would be a leftover
        // picture lying over the new view.
        EXPECT_TRUE(processUntil([&] { return !parent->view()->findChild<QLabel*>(); }))
            << "the pictures go, uncovering the new view";
        // The child just shown becomes the source of the next case. After the six cases the roles
        // are back where they began, with inner on show, which the check after the loop relies on.
        std::swap(shown, coming); // and back again
    }

    TransitionFromViewSegue noParent(QStringLiteral("t"), source, inner);
    noParent.completionHandler = [&] { ++completions; };
    // The source is the window's content and has no parent controller, so there is nothing to swap
    // within. The completion isn't called either: the count stays at six, one for each case.
    noParent.perform();
    EXPECT_EQ(inner->parentViewController(), parent) << "a source without a parent changes nothing";
    EXPECT_EQ(completions, int(std::size(cases)));

    // No slide or crossfade bit: swapped and completed at once.
    TransitionFromViewSegue plain(QStringLiteral("t"), shown, coming);
    // With no animation there is no group to wait for, so the completion has run by the time
    // perform() returns and the count goes to seven.
    plain.transition = 0;
    plain.completionHandler = [&] { ++completions; };
    plain.perform();
    EXPECT_EQ(parent->runningTransition(), nullptr);
    EXPECT_EQ(completions, int(std::size(cases)) + 1);
}

TEST_F(WindowTest, ReplaceWindowContentWithAndWithoutTheOldFrame) {
    // Smaller than the source's view, so that keeping the old frame and taking the content's own
    // size lead to different window sizes.
    destination->view()->resize(200, 100);
    const QSize windowSize = window.size();
    const QRect sourceFrame = source->view()->geometry();

    ReplaceWindowContentSegue segue(QStringLiteral("r"), source, destination);
    segue.copyFrame = true;
    segue.perform();
    EXPECT_EQ(window.centralWidget(), destination->view());
    EXPECT_EQ(WindowContent::contentViewController(&window), destination);
    EXPECT_EQ(window.size(), windowSize) << "the new content took the old frame";
    EXPECT_EQ(destination->view()->size(), sourceFrame.size());
    // The window lets go of the replaced view without deleting it; the unwind below puts the same
    // view back.
    EXPECT_EQ(source->view()->parentWidget(), nullptr) << "the old view stays with its controller";
    EXPECT_FALSE(source->view()->isVisible());

    source->view()->resize(300, 200);
    segue.copyFrame = false;
    segue.unwind();
    EXPECT_EQ(window.centralWidget(), source->view());
    EXPECT_EQ(WindowContent::contentViewController(&window), source);
    // The window changes by the difference between new and old content, which keeps whatever it
    // has around the content. If the old content filled the 400 by 300 window, this comes to 300
    // by 200.
    EXPECT_EQ(window.size(), windowSize + QSize(300, 200) - sourceFrame.size())
        << "without the frame copy the window takes the content's own size";

    Named elsewhere(QStringLiteral("elsewhere"));
    ReplaceWindowContentSegue(QStringLiteral("r"), &elsewhere, destination).perform();
    EXPECT_EQ(window.centralWidget(), source->view()) << "a view in no window changes nothing";
}

// Follows one child window from presentation to dismissal: it takes its look from the parent,
// comes up centred, moves and hides with it, and is closed in the end while the view returns to
// its controller.
TEST_F(WindowTest, ChildWindowFollowsItsParentAndGoesOnDismissal) {
    ChildWindowSegue segue(QStringLiteral("c"), source, destination);
    auto* animator = dynamic_cast<ChildWindowAnimator*>(segue.animator.get());
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->place, WindowOrdering::above);
    // Set before the segue is performed, because the child takes the palette over from the parent
    // when it is presented.
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(20, 20, 30));
    window.setPalette(dark);
    QList<QWidget*> customized;
    // Records each window the animator makes. It is used twice: to show that the customizer got
    // the window really presented, and later that no second one was made.
    animator->windowCustomizer = [&](QWidget* made) { customized << made; };
    destination->view()->resize(120, 80);
    segue.perform();

    ASSERT_EQ(destination->presentingViewController(), source);
    QWidget* child = destination->view()->window();
    ASSERT_NE(child, &window);
    EXPECT_EQ(customized, QList<QWidget*>{child});
    EXPECT_EQ(ChildWindows::of(&window), QList<QWidget*>{child});
    EXPECT_EQ(ChildWindows::parentOf(child), &window);
    // A child placed above is a Qt child of the window as well, which is what keeps it in front.
    // The test for windows below expects the opposite.
    EXPECT_EQ(child->parentWidget(), &window) << "in front of its parent";
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->palette().color(QPalette::Window), QColor(20, 20, 30)) << "the parent's look";
    EXPECT_EQ(WindowContent::contentViewController(child), destination);
    const QPoint offCentre = child->frameGeometry().center() - window.frameGeometry().center();
    // Allows a few pixels in total across both directions, since halving odd sizes and the window
    // frames can shift the centre slightly.
    EXPECT_LE(offCentre.manhattanLength(), 4) << "comes up centred over its parent";

    // It moves with its parent and goes out of sight with it.
    const QPoint childAt = child->pos();
    window.move(window.pos() + QPoint(30, 40));
    // The child follows through window events, so its new position is waited for. Hiding and
    // showing, in contrast, take effect at once.
    EXPECT_TRUE(processUntil([&] { return child->pos() == childAt + QPoint(30, 40); }));
    window.hide();
    EXPECT_FALSE(child->isVisible());
    window.show();
    EXPECT_TRUE(child->isVisible());

    // Presenting it again adds no second window.
    animator->animatePresentation(destination, source);
    EXPECT_EQ(ChildWindows::of(&window).size(), 1);
    EXPECT_EQ(customized.size(), 1);

    const QPointer<QWidget> made(child);
    // A dismissal needs only its source, the presented controller, so the destination may be null.
    DismissSegue(QStringLiteral("d"), destination, nullptr).perform();
    EXPECT_TRUE(source->presentedViewControllers().isEmpty());
    EXPECT_TRUE(ChildWindows::of(&window).isEmpty());
    EXPECT_EQ(destination->view()->parentWidget(), nullptr) << "the view stays with its controller";
    // The window is deleted later and so is waited for; the view had to be taken out of it before
    // that, or it would have been deleted along with it.
    EXPECT_TRUE(processUntil([&] { return made.isNull(); })) << "the dismissed window closes";
}

// Covers three departures from the usual course: a child kept behind its parent, one closed by the
// user, and a presenter that is in no window at all.
TEST_F(WindowTest, ChildWindowBelowDetachedOrClosedByHand) {
    ChildWindowSegue below(QStringLiteral("c"), source, destination);
    auto* animator = dynamic_cast<ChildWindowAnimator*>(below.animator.get());
    animator->place = WindowOrdering::below;
    below.perform();
    QWidget* child = destination->view()->window();
    EXPECT_EQ(ChildWindows::parentOf(child), &window);
    EXPECT_EQ(ChildWindows::orderingOf(child), WindowOrdering::below);
    // A Qt child window would stay in front of its parent, so this one has none. The connection is
    // held by ChildWindows alone, which still names the parent and the ordering.
    EXPECT_EQ(child->parentWidget(), nullptr) << "behind its parent: not the parent's transient";
    EXPECT_TRUE(child->isVisible());

    // The user closes the child window: the controller is dismissed with it.
    const QPointer<QWidget> made(child);
    // Closing the window has to do the same as a dismissal by the program: the controller loses
    // its presenter at once, and the window itself is deleted a little later.
    child->close();
    EXPECT_EQ(destination->presentingViewController(), nullptr);
    EXPECT_TRUE(processUntil([&] { return made.isNull(); }));

    // A presenting view in no window: the window is made and styled, attached to nothing.
    Named loose(QStringLiteral("loose"));
    auto* other = new Named(QStringLiteral("other"), &owner);
    ChildWindowSegue detached(QStringLiteral("c"), &loose, other);
    int customized = 0;
    dynamic_cast<ChildWindowAnimator*>(detached.animator.get())->windowCustomizer = [&](QWidget*) {
        ++customized;
    };
    detached.perform();
    EXPECT_EQ(customized, 1);
    QWidget* unattached = other->view()->window();
    // The view has been put into a window made for it and is not itself the top level. With no
    // parent window to join, that window is customized but stays hidden.
    EXPECT_NE(unattached, other->view());
    EXPECT_EQ(ChildWindows::parentOf(unattached), nullptr);
    EXPECT_FALSE(unattached->isVisible());
    loose.dismissViewController(other);
    // Dismissal also works for a window that was never attached or shown, and gives the view back
    // to its controller.
    EXPECT_EQ(other->view()->parentWidget(), nullptr);
}

TEST(SegueClassesTest, EveryToolkitSegueIsMadeByItsClassName) {
    // A storyboard of the test's own, so the classes found below can only come from the
    // registration on the next line.
    Storyboard storyboard;
    registerSegueClasses(storyboard);
    // Plain objects are enough, since the segues are only made here and never performed.
    QObject source, destination;
    for (const char* name :
         {"PresentWithAnimatorSegue", "SlideDownSegue", "SlideUpSegue", "SlideLeftSegue", "SlideRightSegue",
          "CrossfadeSegue", "ChildWindowSegue", "SplitViewSegue", "TablePopoverSegue",
          "TransitionFromViewSegue", "DismissSegue", "ReplaceWindowContentSegue"}) {
        const Storyboard::SegueFactory factory = storyboard.segueClass(QString::fromLatin1(name));
        ASSERT_TRUE(factory) << name;
        // The factory hands over a new segue without an owner, so the pointer deletes it at the
        // end of each pass.
        std::unique_ptr<QObject> segue(factory(QStringLiteral("id"), &source, &destination));
        // The class name comes from the meta-object, so a segue class without its own Q_OBJECT
        // would report the name of its base class and fail here.
        EXPECT_STREQ(segue->metaObject()->className(), name);
        EXPECT_EQ(qobject_cast<StoryboardSegue*>(segue.get())->destination(), &destination);
    }
    // An unknown name gives an empty factory, which tests as false, so a caller has to check it
    // before calling.
    EXPECT_FALSE(storyboard.segueClass(QStringLiteral("NoSuchSegue")));
}

} // namespace
