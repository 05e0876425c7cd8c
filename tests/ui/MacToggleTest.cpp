// The switch: geometry in both states, the press, the order of the reports after a click or a set,
// exactly one report per change, and its accessible toggle.
#include "ui/MacToggle.h"

#include "ui/ToggleActionDelegate.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QTest>
#include <QVariantAnimation>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The second receiver of a report. It writes to the same list as the fixture's callback, so one
// comparison of that list checks both what each receiver was told and which was told first.
class RecordingDelegate : public QObject, public ToggleActionDelegate {
public:
    explicit RecordingDelegate(QStringList& log)
        : m_log(log) {}
    // The bool is formatted as a number, so on is logged as "delegate:1" and off as "delegate:0",
    // the same form the callback's entries have.
    void toggleDidChange(bool isOn) override { m_log << QStringLiteral("delegate:%1").arg(isOn); }

private:
    // Held by reference, so the list must outlive the delegate.
    QStringList& m_log;
};

// Runs the switch animation to its end, as 0.3 s of time would.
void finishSwitch(MacToggle& toggle) {
    // The animation is found by its object name, which ties this helper to the name the switch
    // gives it. A failed ASSERT here leaves only the helper; the calling test goes on.
    auto* animation = toggle.findChild<QVariantAnimation*>(QStringLiteral("switchAnimation"));
    ASSERT_NE(animation, nullptr);
    // Setting a running animation to its full duration ends it within this call, so the reports
    // have been made when the helper returns. One that is not running is left alone, which makes
    // the helper harmless when nothing was started.
    if (animation->state() == QAbstractAnimation::Running) {
        animation->setCurrentTime(animation->duration());
    }
}

// The widening of a held knob runs on an animation of its own. Ending it leaves the switch's state
// as it was and makes no report.
void finishPress(MacToggle& toggle) {
    auto* animation = toggle.findChild<QVariantAnimation*>(QStringLiteral("pressAnimation"));
    ASSERT_NE(animation, nullptr);
    if (animation->state() == QAbstractAnimation::Running) {
        animation->setCurrentTime(animation->duration());
    }
}

class MacToggleTest : public testing::Test {
protected:
    // Both receivers are attached before any test acts, so a test that expects an empty list
    // really shows that neither was called.
    void SetUp() override {
        toggle.setAccessibleName(QStringLiteral("Secure download"));
        toggle.callback = [this](bool on) { log << QStringLiteral("callback:%1").arg(on); };
        toggle.setDelegate(&delegate);
        toggle.show();
    }

    // The order of these members matters: the delegate takes a reference to the list, and the
    // switch, declared last, is destroyed first, while the list and the delegate it points to
    // still exist.
    QStringList log;
    RecordingDelegate delegate{log};
    MacToggle toggle;
};

TEST_F(MacToggleTest, DefaultsOffAndOn) {
    // The geometry follows from this size. The knob is 22 - 2 * 2 = 18 high and wide; switched on,
    // its left edge is at 35 - 2 - 18 = 15. A border of 11 is half the height, so its upper and
    // lower parts meet and leave no inside.
    EXPECT_EQ(toggle.size(), QSize(35, 22));
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(toggle.knobRect(), QRectF(2, 2, 18, 18));
    EXPECT_EQ(toggle.trackBorderWidth(), 2);
    EXPECT_EQ(toggle.radius(), 9);

    // The state changes within the call, while the knob and the reports wait for the end of the
    // animation.
    toggle.setIsOn(true);
    EXPECT_TRUE(log.isEmpty()) << "reports follow the animation";
    finishSwitch(toggle);
    EXPECT_EQ(toggle.knobRect(), QRectF(15, 2, 18, 18)) << "2 points from the right";
    EXPECT_EQ(toggle.trackBorderWidth(), 11) << "the border fills the track";
    EXPECT_EQ(toggle.trackBorderColor(), toggle.fillColor());
    EXPECT_EQ(log, (QStringList{"callback:1", "delegate:1"}));

    const QImage image = toggle.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 11), toggle.fillColor().toRgb()) << "the track is filled";
}

TEST_F(MacToggleTest, AClickGivesOneAnimationAndOneReport) {
    // The point lies on the off knob, which spans x from 2 to 20.
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(10, 11));
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(toggle.isAnimating());
    finishSwitch(toggle);
    EXPECT_FALSE(toggle.isAnimating());
    EXPECT_EQ(log, (QStringList{"callback:1", "delegate:1"}));
}

// While the switch animates only a touch is ignored: a click or the space key flips it back, and
// the one report at the end of the animation tells the last state. (The animation's time is set by
// the test; nothing waits for it.)
TEST_F(MacToggleTest, DuringTheAnimationOnlyTouchesAreIgnored) {
    // The test owns the device it makes.
    const std::unique_ptr<QPointingDevice> touchScreenDevice(QTest::createTouchDevice());
    // The lambda below is stored in a std::function, which needs a copyable callable, so it
    // captures this plain pointer and not the unique_ptr.
    QPointingDevice* touchScreen = touchScreenDevice.get();
    const auto click = [this] { QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(10, 11)); };
    const auto space = [this] { QTest::keyClick(&toggle, Qt::Key_Space); };
    // Each temporary sequence sends its event when it is destroyed at the end of its statement, so
    // the press is delivered before the release.
    const auto touch = [this, touchScreen] {
        QTest::touchEvent(&toggle, touchScreen).press(0, QPoint(10, 11));
        QTest::touchEvent(&toggle, touchScreen).release(0, QPoint(10, 11));
    };
    struct Case {
        const char* input;
        std::function<void()> act;
        // Whether a second input, given halfway through the animation, turns the switch back off.
        bool flipsAgain;
    };
    const Case cases[] = {{"click", click, true}, {"space", space, true}, {"touch", touch, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // Every round starts from off and at rest. Setting off animates and reports even when the
        // switch is already off, so that report is cleared before the input is tried.
        toggle.setIsOn(false);
        finishSwitch(toggle);
        log.clear();

        // Outside the animation every input flips the switch (so the touch does arrive).
        c.act();
        ASSERT_TRUE(toggle.isOn());
        ASSERT_TRUE(toggle.isAnimating());
        auto* animation = toggle.findChild<QVariantAnimation*>(QStringLiteral("switchAnimation"));
        // Half the duration is short of the end, so the animation keeps running and the next input
        // arrives in the middle of it.
        animation->setCurrentTime(MacToggle::kAnimationMs / 2);
        ASSERT_TRUE(toggle.isAnimating());

        c.act();
        // The first input turned the switch on. A click or space then turns it off, and the
        // ignored touch leaves it on.
        EXPECT_EQ(toggle.isOn(), !c.flipsAgain);
        EXPECT_TRUE(log.isEmpty()) << "reports follow the animation";
        finishSwitch(toggle);
        const QString state = c.flipsAgain ? QStringLiteral("0") : QStringLiteral("1");
        EXPECT_EQ(log, (QStringList{"callback:" + state, "delegate:" + state})) << "one report";
        EXPECT_EQ(toggle.knobRect().left(), c.flipsAgain ? 2 : 15);
        EXPECT_FALSE(toggle.isAnimating());
    }
}

TEST_F(MacToggleTest, PressWidensTheKnobTowardsTheMiddleUntilRelease) {
    toggle.setIsOn(true);
    finishSwitch(toggle);
    log.clear();
    // The on knob spans x from 15 to 33, so this presses the knob itself.
    QTest::mousePress(&toggle, Qt::LeftButton, {}, QPoint(20, 11));
    finishPress(toggle);
    // The pressed knob is 18 * 1.25 = 22.5 wide. With the right edge held at 33, its left edge
    // moves to 33 - 22.5 = 10.5; in the off state below, the left edge stays at 2 and the right
    // one moves to 24.5.
    EXPECT_EQ(toggle.knobRect(), QRectF(10.5, 2, 22.5, 18)) << "keeps its right edge";
    EXPECT_TRUE(log.isEmpty());
    // Released outside: it still flips.
    QTest::mouseRelease(&toggle, Qt::LeftButton, {}, QPoint(200, 200));
    finishSwitch(toggle);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(toggle.knobRect(), QRectF(2, 2, 18, 18));
    EXPECT_EQ(log, (QStringList{"callback:0", "delegate:0"}));

    QTest::mousePress(&toggle, Qt::LeftButton, {}, QPoint(20, 11));
    finishPress(toggle);
    EXPECT_EQ(toggle.knobRect(), QRectF(2, 2, 22.5, 18)) << "off: widens to the right";
    QTest::mouseRelease(&toggle, Qt::LeftButton, {}, QPoint(20, 11));
    finishSwitch(toggle);
}

TEST_F(MacToggleTest, SetFromCodeReportsOnceEvenWhenTheReceiverSetsItAgain) {
    // The secure-download screen sets the switch on every load and writes the state back to it
    // from its report.
    int reports = 0;
    // This replaces the fixture's callback, so from here on the list holds the delegate's entries
    // only, and the callback's calls are counted.
    toggle.callback = [&](bool on) {
        ++reports;
        // Setting the switch from inside its own report must not start another animation, since
        // the end of that one would report again and the two would go on in turn.
        toggle.setIsOn(on);
    };
    toggle.setIsOn(true);
    finishSwitch(toggle);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(toggle.isAnimating()) << "no second round";
    EXPECT_EQ(log, QStringList{"delegate:1"});

    // The same value set again from outside a report still animates and reports again.
    toggle.setIsOn(true);
    EXPECT_TRUE(toggle.isAnimating());
    finishSwitch(toggle);
    EXPECT_EQ(reports, 2);

    // Changed twice while animating: one report, of the last state.
    log.clear();
    // The last state equals the one before both calls, and it is still reported: the report
    // belongs to the animation that ended, not to a difference in value.
    toggle.setIsOn(false);
    toggle.setIsOn(true);
    finishSwitch(toggle);
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(log, QStringList{"delegate:1"});
}

TEST_F(MacToggleTest, NoReceiversIsFine) {
    MacToggle alone;
    alone.setIsOn(true);
    // Ending the animation reaches the moment of the reports with neither a callback nor a
    // delegate set.
    finishSwitch(alone);
    EXPECT_TRUE(alone.isOn());
}

TEST_F(MacToggleTest, StyleSettersChangeWhatIsDrawnAtOnce) {
    // Points of the 35 x 22 switch: on the top border right of the off knob, inside the track right
    // of the off knob, left of the on knob, the off knob's centre, inside its white ring, the corner.
    const QPoint topBorder(22, 1), offTrack(22, 11), onTrack(5, 11), knobCentre(11, 11), knobRing(3, 11),
        corner(0, 0);
    // The grey is read from the fixture's switch, which this test never restyles, so it is the
    // default outline colour. It is converted to RGB because QColor's comparison also takes the
    // colour model into account, and pixels read from an image are RGB.
    const QColor red(200, 0, 0), green(0, 200, 0), blue(0, 0, 200), grey = toggle.outlineColor().toRgb();
    struct Pixel {
        QPoint at;
        QColor color;
    };
    struct Case {
        const char* what;
        bool on;
        std::function<void(MacToggle&)> set;
        // Geometry is checked beside the pixels, so a colour setter that moved the knob would fail
        // as well.
        QRectF knob;
        qreal trackBorder;
        std::vector<Pixel> pixels;
    };
    // With an outline of 3 the knob is 22 - 2 * 3 = 16 wide, and its on position is 35 - 3 - 16 =
    // 16. The row y = 2 lies inside a border of 3 but below one of 2, so a grey pixel there proves
    // the thicker border.
    const Case cases[] = {
        {"outline colour, off: the border",
         false,
         [&](MacToggle& t) { t.setOutlineColor(red); },
         QRectF(2, 2, 18, 18),
         2,
         {{topBorder, red}, {offTrack, Qt::white}}},
        {"fill colour, off: the border keeps the outline colour",
         false,
         [&](MacToggle& t) { t.setFillColor(green); },
         QRectF(2, 2, 18, 18),
         2,
         {{topBorder, grey}}},
        {"fill colour, on: the whole track",
         true,
         [&](MacToggle& t) { t.setFillColor(green); },
         QRectF(15, 2, 18, 18),
         11,
         {{onTrack, green}, {topBorder, green}}},
        {"outline width, off: a thicker border, a smaller knob",
         false,
         [](MacToggle& t) { t.setOutlineWidth(3); },
         QRectF(3, 3, 16, 16),
         3,
         {{QPoint(22, 2), grey}}},
        {"outline width, on: the knob stays at the right, resized",
         true,
         [](MacToggle& t) { t.setOutlineWidth(3); },
         QRectF(16, 3, 16, 16),
         11,
         {{onTrack, grey}}},
        {"back colour: inside the off track",
         false,
         [&](MacToggle& t) { t.setBackColor(blue); },
         QRectF(2, 2, 18, 18),
         2,
         {{offTrack, blue}, {topBorder, grey}}},
        {"toggle colour: the knob, inside its white ring",
         false,
         [&](MacToggle& t) { t.setToggleColor(blue); },
         QRectF(2, 2, 18, 18),
         2,
         {{knobCentre, blue}, {knobRing, Qt::white}}},
        {"no knob ring",
         false,
         [&](MacToggle& t) {
             // The knob is made blue so that the lost ring shows: one point in from the knob's
             // left edge the pixel is blue, where the case above finds white.
             t.setToggleColor(blue);
             t.setHasToggleBorder(false);
         },
         QRectF(2, 2, 18, 18),
         2,
         {{knobRing, blue}}},
        {"a wider knob ring",
         false,
         [&](MacToggle& t) {
             // A ring of 6 covers x from 2 to 8, so the pixel at 6 is white, and a blue core from
             // 8 to 14 remains around the centre.
             t.setToggleColor(blue);
             t.setToggleBorderWidth(6);
         },
         QRectF(2, 2, 18, 18),
         2,
         {{QPoint(6, 11), Qt::white}, {knobCentre, blue}}},
        {"radius 0: square corners",
         false,
         [](MacToggle& t) { t.setRadius(0.0); },
         QRectF(2, 2, 18, 18),
         2,
         {{corner, grey}}},
    };
    for (const Case& c : cases) {
        // A new switch for each case keeps one case's style out of the next.
        MacToggle styled;
        styled.show();
        if (c.on) {
            styled.setIsOn(true);
            // The switch must be at rest before the setter runs; then the check below shows that
            // the setter applied its change without starting an animation.
            finishSwitch(styled);
        }
        c.set(styled);
        EXPECT_FALSE(styled.isAnimating()) << c.what;
        EXPECT_EQ(styled.knobRect(), c.knob) << c.what;
        EXPECT_EQ(styled.trackBorderWidth(), c.trackBorder) << c.what;
        const QImage image = styled.grab().toImage();
        for (const Pixel& pixel : c.pixels) {
            EXPECT_EQ(image.pixelColor(pixel.at), pixel.color.toRgb())
                << c.what << " at " << pixel.at.x() << "," << pixel.at.y();
        }
    }
    // With the default radius the corner lies outside the rounded track.
    EXPECT_NE(toggle.grab().toImage().pixelColor(corner), grey);
}

TEST_F(MacToggleTest, AssistiveTechnologyReadsAndTogglesIt) {
    // Qt keeps and owns the interface, so the test does not delete it.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&toggle);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::CheckBox);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Secure download"));
    EXPECT_TRUE(a->state().checkable);
    EXPECT_FALSE(a->state().checked);
    ASSERT_NE(a->actionInterface(), nullptr);
    EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // The action takes the same path as a click: the checked state changes at once, and the
    // reports come when the animation ends.
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(a->state().checked);
    finishSwitch(toggle);
    EXPECT_EQ(log, (QStringList{"callback:1", "delegate:1"}));

    toggle.setEnabled(false);
    // The switch is on here, so a press that got through would turn it off.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(toggle.isOn()) << "a disabled switch is not operated";
    EXPECT_TRUE(a->state().disabled);
}

TEST_F(MacToggleTest, SpaceTogglesItFromTheKeyboard) {
    QTest::keyClick(&toggle, Qt::Key_Space);
    finishSwitch(toggle);
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(log, (QStringList{"callback:1", "delegate:1"}));
}

} // namespace
