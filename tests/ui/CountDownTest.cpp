// The running-time view: what it shows, when its labels slide, its timer operations on a manual
// clock, and how assistive technology reads it.
#include "TestSupport.h"
#include "platform/Clock.h"
#include "ui/BRCountDownView.h"
#include "ui/PushTransitionEffect.h"
#include "ui/SlideIn.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QVariantAnimation>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString shown(const BRCountDownView& view) {
    // A label the view no longer has becomes "--" instead of a null dereference, so a missing
    // minute reads as "00:--:00".
    auto text = [](QLabel* label) { return label ? label->text() : QStringLiteral("--"); };
    return text(view.hourLabel()) + ":" + text(view.minuteLabel()) + ":" + text(view.secondLabel());
}

// What the widget draws, the graphics effects of its children included.
QImage picture(QWidget& widget) {
    // Pictures that are compared with == all pass through here and so share one pixel format.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What a plain label of that size draws for the text, with no effect.
QImage plainPicture(const QString& text, const QSize& size) {
    // The label has no parent and keeps the default font and palette, so it is a fair reference
    // just for labels that are not styled either.
    QLabel label(text);
    label.resize(size);
    return picture(label);
}

bool sliding(QLabel* label) {
    PushTransitionEffect* effect = SlideIn::transitionOf(label);
    // Both halves are needed: a label may have no transition effect, and an effect that exists may
    // already have finished.
    return effect && effect->isRunning();
}

// Ends every transition still running on the view's labels.
void finishTransitions(BRCountDownView& view) {
    for (QLabel* label : {view.hourLabel(), view.minuteLabel(), view.secondLabel()}) {
        // A missing label needs no test of its own, since transitionOf() answers null for a null
        // widget.
        if (PushTransitionEffect* effect = SlideIn::transitionOf(label)) {
            // Found by object name, so this text has to stay the same as the name the effect gives
            // its animation. For an unknown name findChild() returns null.
            auto* animation = effect->findChild<QVariantAnimation*>(QStringLiteral("pushTransition"));
            if (animation->state() == QAbstractAnimation::Running) {
                // Jumping to the end finishes the animation at once. Advancing the manual clock
                // would not do it, because Qt's own timer drives the animations.
                animation->setCurrentTime(animation->duration());
            }
        }
    }
}

class CountDownTest : public testing::Test {
protected:
    BRCountDownView* make(qint64 seconds) {
        // The fixture takes ownership of the view. A second call builds the new view before the
        // old one is destroyed, so for a moment both use the same clock.
        view.reset(BRCountDownView::withSeconds(seconds, clock));
        view->show();
        return view.get();
    }

    // Declared before the view on purpose: members are destroyed in reverse order, so the view
    // goes while the clock it refers to still exists.
    ManualClock clock;
    std::unique_ptr<BRCountDownView> view;
};

TEST_F(CountDownTest, ShowsTheCountAndAdvancesOnceASecond) {
    // 3725 is 1 * 3600 + 2 * 60 + 5, shown as 01:02:05.
    make(3725);
    EXPECT_EQ(shown(*view), QStringLiteral("01:02:05"));
    EXPECT_TRUE(view->isTimerRunning());
    // 999 and then 1 places the tick exactly at 1000 ms, neither earlier nor later.
    clock.advance(999);
    EXPECT_EQ(shown(*view), QStringLiteral("01:02:05"));
    clock.advance(1);
    EXPECT_EQ(shown(*view), QStringLiteral("01:02:06"));
    EXPECT_EQ(view->seconds, 3726);
    EXPECT_TRUE(sliding(view->secondLabel()));
    EXPECT_FALSE(sliding(view->minuteLabel()));
    // One long step must deliver all the ticks that fall within it, here three, taking 06 to 09.
    clock.advance(3000);
    EXPECT_EQ(shown(*view), QStringLiteral("01:02:09"));

    // 360000 / 3600 is 100: the hours neither wrap at a day nor get cut to two digits.
    make(360000);
    EXPECT_EQ(view->hourLabel()->text(), QStringLiteral("100"));
    view.reset(new BRCountDownView(nullptr, clock));
    EXPECT_EQ(shown(*view), QStringLiteral("00:00:00"));
}

TEST_F(CountDownTest, MinuteAndHourSlideOneTickBeforeTheirTextChanges) {
    // Two seconds before the hour, so the first tick reaches 59 in both seconds and minutes. That
    // makes the minute and the hour slide together.
    make(3598); // 00:59:58
    clock.advance(1000);
    EXPECT_EQ(shown(*view), QStringLiteral("00:59:59"));
    EXPECT_TRUE(sliding(view->minuteLabel())) << "slides while still showing the old minute";
    EXPECT_TRUE(sliding(view->hourLabel()));
    // Without this, the slides begun by the last tick would still be running after the next one,
    // and the checks for no transition would fail.
    finishTransitions(*view);
    clock.advance(1000);
    EXPECT_EQ(shown(*view), QStringLiteral("01:00:00"));
    EXPECT_FALSE(sliding(view->minuteLabel())) << "the new minute comes without a transition";
    EXPECT_FALSE(sliding(view->hourLabel()));
    EXPECT_TRUE(sliding(view->secondLabel()));
}

TEST_F(CountDownTest, MadeFromADateCountsWholeSecondsTowardsZero) {
    view.reset(BRCountDownView::withDate(clock.now().addMSecs(10900), clock));
    // 10.9 seconds give 10. The -3.5 below gives -3, where rounding down would give -4.
    EXPECT_EQ(view->seconds, 10);
    view.reset(BRCountDownView::withDate(clock.now().addMSecs(-3500), clock));
    EXPECT_EQ(view->seconds, -3);
    EXPECT_EQ(view->secondLabel()->text(), QStringLiteral("-3"));
}

TEST_F(CountDownTest, AMissingLabelIsSkipped) {
    make(59);
    view->minuteLabel()->hide();
    view->setMinuteLabel(nullptr);
    // The tick from 59 to 60 is the one that would write a new minute, so it shows that the absent
    // label is passed over while the seconds still turn to 00.
    clock.advance(1000);
    EXPECT_EQ(shown(*view), QStringLiteral("00:--:00"));
}

TEST_F(CountDownTest, TimerOperationsAndTheirCallbacks) {
    make(10);
    // The list is never cleared, so each expectation below states the whole history of callbacks
    // up to that point.
    QStringList calls;
    view->didResume = [&](BRCountDownView*) { calls << "resume"; };
    view->didStop = [&](BRCountDownView*) { calls << "stop"; };
    view->didRepeat = [&](BRCountDownView*) { calls << "repeat"; };
    view->didTerminate = [&](BRCountDownView* v) { calls << "terminate:" + QString::number(v->seconds); };

    view->startTimer(); // already running
    EXPECT_TRUE(calls.isEmpty());
    view->stopTimer();
    EXPECT_EQ(calls, QStringList{"stop"});
    EXPECT_FALSE(view->isTimerRunning());
    EXPECT_FALSE(view->resumeTapped());
    view->stopTimer(); // already stopped
    EXPECT_EQ(calls, QStringList{"stop"});
    clock.advance(5000);
    EXPECT_EQ(view->seconds, 10) << "stopped: no tick";
    // Stopping has to withdraw the scheduled tick from the clock, not merely ignore it when it
    // comes.
    EXPECT_EQ(clock.pendingCount(), 0);

    view->startTimer();
    EXPECT_TRUE(view->resumeTapped());
    clock.advance(1000);
    EXPECT_EQ(view->seconds, 11);

    // Restarting while the timer runs replaces the count of 11 and reports "repeat", not "stop"
    // and "resume".
    view->restartTimer(100);
    EXPECT_EQ(view->seconds, 100);
    EXPECT_EQ(view->secondLabel()->text(), QStringLiteral("11")) << "labels keep their text until the tick";
    clock.advance(1000);
    // 100 + 1 is 101 seconds, or 00:01:41. A leftover second timer would have counted to 102 and
    // shown 42.
    EXPECT_EQ(shown(*view), QStringLiteral("00:01:41")) << "one timer: the old one ticks no more";

    // Called with the count at 101, this sets it to 2, which is what both the labels and the
    // terminate callback get to see.
    view->terminate();
    EXPECT_EQ(shown(*view), QStringLiteral("00:00:02"));
    EXPECT_EQ(calls, (QStringList{"stop", "resume", "repeat", "terminate:2"}));

    view->seconds = 0;
    view->terminate();
    EXPECT_EQ(calls.size(), 4) << "below 1 nothing happens";
}

TEST_F(CountDownTest, AnimationStylesAndAppearance) {
    make(0);
    // The style is looked up when a tick animates, so assigning it affects the next tick without a
    // restart.
    view->animationStyle = CountDownDefineAnimation::slideInFromLeft;
    clock.advance(1000);
    EXPECT_EQ(SlideIn::transitionOf(view->secondLabel())->key(), QStringLiteral("slideInFromLeftTransition"));
    EXPECT_EQ(SlideIn::transitionOf(view->secondLabel())->from(), PushTransitionEffect::From::Left);

    QList<std::pair<QWidget*, double>> custom;
    view->animationStyle = CountDownDefineAnimation::custom;
    view->setCustomAnimation([&](QWidget* label, double duration) { custom.append({label, duration}); });
    clock.advance(1000);
    // One call is expected although the view has three labels: going from 1 to 2 neither the
    // minute nor the hour is about to change. The ASSERT also guards the index below.
    ASSERT_EQ(custom.size(), 1);
    EXPECT_EQ(custom[0].first, view->secondLabel());
    EXPECT_EQ(custom[0].second, 1.0);

    EXPECT_EQ(view->widthOfBorder(), 0);
    view->setWidthOfBorder(5);
    // The width is capped at 2, so 5 is cut down rather than refused.
    EXPECT_EQ(view->widthOfBorder(), 2);
    view->setUnpressedBackgroundColor(QColor(121, 214, 249));
    // Both setters write the same palette colour, so their order decides what is seen.
    view->setPressedBackgroundColor(QColor(205, 205, 205));
    EXPECT_EQ(view->palette().color(QPalette::Window), QColor(205, 205, 205)) << "the last one set wins";

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Clock);
    // The name follows the labels: two ticks from 0 give 00:00:02.
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("00:00:02"));
}

TEST(SlideInTest, ATransitionUnderTheSameKeyReplacesTheRunningOne) {
    // In a window of its size, as on the connected screen: the window's picture is the label's.
    QWidget window;
    QLabel label(QStringLiteral("05"), &window);
    label.resize(label.sizeHint());
    window.setFixedSize(label.size());
    window.show();
    QList<bool> ends;
    SlideIn::slideInFromBottom(&label, 1.0, [&](bool finished) { ends << finished; });
    PushTransitionEffect* effect = SlideIn::transitionOf(&label);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isRunning());
    EXPECT_EQ(effect->key(), QStringLiteral("slideInFromBottomTransition"));
    label.setText(QStringLiteral("06"));
    SlideIn::slideInFromBottom(&label, 1.0, [&](bool finished) { ends << finished; });
    // The replaced transition reports false during the second call, before the new one has ended,
    // so each completion is called once.
    EXPECT_EQ(ends, QList<bool>{false});
    EXPECT_EQ(SlideIn::transitionOf(&label), effect) << "one effect per view";
    auto* animation = effect->findChild<QVariantAnimation*>(QStringLiteral("pushTransition"));
    EXPECT_EQ(animation->duration(), 1000);
    const QImage still06 = plainPicture(QStringLiteral("06"), label.size());
    // A precondition for the picture checks: if both texts drew alike, a label still showing the
    // old digits would go unnoticed.
    ASSERT_NE(still06, plainPicture(QStringLiteral("05"), label.size())) << "the digits must tell apart";
    // The test sets the animation's time itself instead of waiting, so half way is exact, and
    // reaching 1000 runs the completion before the next line.
    animation->setCurrentTime(500);
    EXPECT_NE(picture(window), still06) << "half way the new digits are still sliding in";
    animation->setCurrentTime(1000);
    EXPECT_EQ(ends, (QList<bool>{false, true}));
    EXPECT_FALSE(effect->isRunning());
    EXPECT_EQ(picture(window), still06) << "afterwards the label draws its digits where a plain one does";
}

TEST(SlideInTest, NothingSlidesWithoutAWidgetOrOnOneWithAnotherEffect) {
    QList<bool> ends;
    const auto slideBothWays = [&ends](QWidget* widget) {
        SlideIn::slideInFromBottom(widget, 1.0, [&ends](bool finished) { ends << finished; });
        SlideIn::slideInFromLeft(widget, 1.0, [&ends](bool finished) { ends << finished; });
    };
    slideBothWays(nullptr);
    EXPECT_EQ(SlideIn::transitionOf(nullptr), nullptr);

    // A widget that carries another effect keeps it.
    QLabel label(QStringLiteral("05"));
    // A widget holds one graphics effect, and Qt deletes the old one when another is set. Starting
    // a slide here would therefore destroy this effect, so both slides have to decline.
    auto* other = new QGraphicsOpacityEffect(&label);
    label.setGraphicsEffect(other);
    slideBothWays(&label);
    EXPECT_EQ(label.graphicsEffect(), other);
    EXPECT_EQ(SlideIn::transitionOf(&label), nullptr);

    // With no transition started (above), no completion comes: none was queued either.
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_TRUE(ends.isEmpty());
}

} // namespace
