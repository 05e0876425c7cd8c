// The buttons and button cells: titles and their style, the disabled looks, wrapping, and what an
// assistive technology reads, presses and toggles.
#include "TestSupport.h"
#include "ui/CheckButtonTextTopCell.h"
#include "ui/CustomButton.h"
#include "ui/CustomButtonCell.h"
#include "ui/TRButton.h"
#include "ui/TRCButtonMultiLineCell.h"
#include "ui/TRCheckBoxButton.h"
#include "ui/TRProtocolButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Whether some pixel of the image is close to the colour.
bool hasPixelNear(const QImage& image, const QColor& color, int tolerance = 40) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // The tolerance is shared by the three channels, not granted to each: with 40, (180,
            // 10, 10) still matches (200, 0, 0) at a distance of 20 + 10 + 10, while (170, 10, 10)
            // at 50 does not. Alpha plays no part.
            if (std::abs(p.red() - color.red()) + std::abs(p.green() - color.green()) +
                    std::abs(p.blue() - color.blue()) <=
                tolerance) {
                return true;
            }
        }
    }
    return false;
}

// Polishing first settles the style and font before the picture is taken, and grab() also works on
// a widget that was never shown. The fixed pixel format lets two results be compared with == and
// read as plain opaque colours.
QImage render(QWidget& widget) {
    widget.ensurePolished();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The steps build on one another: the red stored in the middle is what later calls fall back to,
// so moving a step changes what the following expectations mean.
TEST(TRButtonTest, TitleKeepsTheBaseStyleUntilATextColourIsGiven) {
    TRButton button;
    button.setTitle(QStringLiteral("Connect"));
    EXPECT_EQ(button.title(), QStringLiteral("Connect"));
    EXPECT_FALSE(button.titleColor().has_value());

    // No colour results, or no font: unchanged.
    button.updateAttributedTitle(button.font(), std::nullopt);
    EXPECT_FALSE(button.titleColor().has_value());
    button.setTextColor(QColor(Qt::red));
    EXPECT_FALSE(button.titleColor().has_value()) << "setting the colour only stores it";
    button.updateAttributedTitle(std::nullopt, QColor(Qt::blue));
    EXPECT_FALSE(button.titleColor().has_value());

    // Setting a title is what applies the stored red, so the same call that left the colour empty
    // at the top now fills it.
    button.setTitle(QStringLiteral("Disconnect"));
    // Must be an ASSERT, because the next lines dereference the optional.
    ASSERT_TRUE(button.titleColor().has_value());
    EXPECT_EQ(*button.titleColor(), QColor(Qt::red));
    EXPECT_EQ(button.text(), QStringLiteral("Disconnect"));

    // The settings screen's mark of the chosen entry: a given font and colour win.
    QFont bold = button.font();
    bold.setBold(true);
    // The blue goes to the current title and does not replace the stored text colour, which the
    // last step of the test relies on to get red back.
    button.updateAttributedTitle(bold, QColor(Qt::blue));
    EXPECT_EQ(*button.titleColor(), QColor(Qt::blue));
    EXPECT_TRUE(button.titleFont()->bold());
    // Without a colour the text colour is taken.
    button.updateAttributedTitle(button.font(), std::nullopt);
    EXPECT_EQ(*button.titleColor(), QColor(Qt::red));
}

TEST(TRButtonTest, DrawsItsTitleInTheTextColourAndItsFill) {
    TRButton button(QStringLiteral("MMMMMM"));
    button.resize(160, 40);
    QFont big = button.font();
    // Large, wide letters give strokes thick enough to hold pixels of the full colour. With thin
    // antialiased strokes, all of them could be blended with the background and miss the
    // tolerance.
    big.setPixelSize(24);
    button.setFont(big);
    button.setTextColor(QColor(200, 0, 0));
    // The title was set before the colour, and storing a colour does not restyle it, so this call
    // has to come before the picture is taken.
    button.updateAttributedTitle();
    EXPECT_TRUE(hasPixelNear(render(button), QColor(200, 0, 0)));

    button.setBgColor(QColor(0, 0, 200));
    // A radius of 20 is half the height of 40. The corner pixel (0, 0) is about 28 from the arc's
    // centre at (20, 20) and so lies outside the fill, while (80, 3) lies inside it and above the
    // centred 24-pixel title.
    button.setCornerRadius(20);
    const QImage filled = render(button);
    EXPECT_EQ(filled.pixelColor(80, 3), QColor(0, 0, 200));
    EXPECT_NE(filled.pixelColor(0, 0), QColor(0, 0, 200)) << "the corners are rounded";
}

TEST(CustomButtonTest, DisabledDrawsExactlyAsEnabledWithWhiteContent) {
    CustomButton button(QStringLiteral("Continue"));
    button.resize(120, 32);
    // Taken before disabling, as the reference: size and title stay the same, so a difference
    // between the two pictures could come from the disabled state alone.
    const QImage enabled = render(button);
    button.setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(render(button), enabled);
    // Equal pictures would not tell which colour both states use, so the disabled text colour is
    // pinned to white separately.
    EXPECT_EQ(button.palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::white));

    QSignalSpy clicked(&button, &QPushButton::clicked);
    button.click();
    EXPECT_EQ(clicked.count(), 0) << "a disabled button still ignores clicks";
}

TEST(CustomButtonCellTest, DisabledShowsNoBezelButAnUndimmedTitle) {
    QWidget window;
    window.resize(200, 60);
    CustomButtonCell button(QStringLiteral("MMMMMM"), &window);
    QFont big = button.font();
    big.setPixelSize(24);
    button.setFont(big);
    button.setGeometry(10, 10, 160, 40);
    QPalette palette = button.palette();
    // Black and the light grey are 3 * 190 = 570 apart by the measure of hasPixelNear, far beyond
    // the tolerance of 20 used below, so a dimmed title cannot pass for an enabled one.
    palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 0, 0));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(190, 190, 190));
    // The palette above is a local copy, so the two colours reach the button with this call.
    button.setPalette(palette);
    window.show();

    button.setEnabled(false);
    const QImage disabled = render(button);
    EXPECT_TRUE(hasPixelNear(disabled, QColor(0, 0, 0), 20)) << "the title keeps its enabled colour";
    // No bezel: the edge shows the window behind.
    const QColor background = window.palette().color(QPalette::Window);
    EXPECT_EQ(disabled.pixelColor(disabled.width() / 2, 1), background);
    // The counter-check on the same pixel: without it, the comparison with the background would
    // also pass if the bezel never reached that spot.
    button.setEnabled(true);
    EXPECT_NE(render(button).pixelColor(button.width() / 2, 1), background) << "enabled draws the bezel";
}

TEST(TRCheckBoxButtonTest, LongTitleWrapsWithOnlyTheFirstLineIndented) {
    TRCheckBoxButton box(QStringLiteral("Connect automatically when Tarvo starts and keep the tunnel up"));
    EXPECT_EQ(box.textColor(), QColor(142, 142, 142));
    EXPECT_EQ(box.font().pointSize(), 15);
    // The height of a wrapping title depends on the width, so it is asked for the same 160 the box
    // is given. With another width the last lines could fall outside the box.
    box.resize(160, box.heightForWidth(160));
    const QList<QRectF> lines = box.titleLineRects();
    ASSERT_GE(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].left() - lines[1].left(), TRCheckBoxButton::kFirstLineIndent);
    for (int i = 2; i < lines.size(); ++i) {
        EXPECT_DOUBLE_EQ(lines[i].left(), lines[1].left());
    }
    // The cast drops the fraction, so a last line ending at 57.6 asks for a height of 57.
    EXPECT_GE(box.height(), int(lines.last().bottom()));
    EXPECT_TRUE(hasPixelNear(render(box), QColor(142, 142, 142), 30));

    // Restyled with a new colour at once; the title keeps the button's own font.
    box.setTextColor(QColor(10, 120, 10));
    QFont other;
    other.setPointSize(30);
    box.setTextFont(other);
    EXPECT_EQ(box.font().pointSize(), 15);
    // The new green is 132 + 22 + 132 = 286 away from the old grey, so text left in the old colour
    // cannot satisfy this.
    EXPECT_TRUE(hasPixelNear(render(box), QColor(10, 120, 10), 30));

    // A click on the title toggles it, like a click on the box.
    QSignalSpy toggled(&box, &QCheckBox::toggled);
    box.click();
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(toggled.count(), 1);
}

TEST(TRCButtonMultiLineCellTest, OneWordToALineCentred) {
    EXPECT_EQ(TRCButtonMultiLineCell::multiLineTitle(QStringLiteral("Smart Connect")),
              QStringLiteral("Smart\nConnect"));
    // Spaces are replaced one by one, not as a run: two spaces give two line breaks and so an
    // empty line between the words.
    EXPECT_EQ(TRCButtonMultiLineCell::multiLineTitle(QStringLiteral("a  b")), QStringLiteral("a\n\nb"));
    TRCButtonMultiLineCell button(QStringLiteral("Smart Connect"));
    button.resize(80, 60);
    const QRectF title = button.titleRect();
    EXPECT_DOUBLE_EQ(title.left(), 0);
    EXPECT_DOUBLE_EQ(title.width(), 80);
    // Twice the top plus the height equals the button's height exactly when the gaps above and
    // below are equal. A title 34 high, for example, has to start at 13, as 26 + 34 = 60.
    EXPECT_NEAR(title.top() * 2 + title.height(), 60, 0.001);
    EXPECT_GT(title.height(), QFontMetricsF(button.font()).height()) << "two lines";
}

TEST(CheckButtonTextTopCellTest, TitleRectangleMovesToTheTop) {
    // A 20-point title in a 50-point cell: the base rectangle moves up by 15, so the title centred
    // in it starts at the top.
    const QRectF moved =
        CheckButtonTextTopCell::titleRectForBounds(QRectF(0, 0, 100, 50), QRectF(22, 0, 78, 50), 20);
    EXPECT_EQ(moved, QRectF(22, -15, 78, 50));
    // The moved rectangle's centre is at -15 + 25 = 10. Taking off half the 20-point title gives
    // 0, the top edge of the cell.
    EXPECT_DOUBLE_EQ(moved.center().y() - 10, 0);
}

TEST(TRProtocolButtonTest, DrawsItsBorderAndKeepsTheStyleAfterATitleChange) {
    TRProtocolButton button(QStringLiteral("WireGuard"));
    button.resize(140, 36);
    button.setButtonBorderWidth(3);
    button.setButtonBorderColor(QColor(0, 160, 0));
    button.setButtonCornerRadius(6);
    button.setTextColor(QColor(200, 0, 0));
    // The text changes after all the styling, so the checks below fail if the colour or border
    // were tied to the first title.
    button.setText(QStringLiteral("OpenVPN (UDP)"));
    const QImage image = render(button);
    // Row 1 is the middle of a border 3 pixels wide, and x 70 is far from the corners of radius 6,
    // so an exact colour can be expected here rather than a near one.
    EXPECT_EQ(image.pixelColor(70, 1), QColor(0, 160, 0));
    EXPECT_TRUE(hasPixelNear(image, QColor(200, 0, 0)));
}

TEST(ButtonAccessibilityTest, ButtonsAreFoundByTitleAndPressedThroughTheirAction) {
    QWidget window;
    TRButton button(QStringLiteral("Sign In"), &window);
    TRCheckBoxButton box(QStringLiteral("Launch at login"), &window);
    CustomButton custom(QStringLiteral("Continue"), &window);
    // Shown before the interfaces are used, because a button that is not shown offers no action.
    window.show();

    QSignalSpy clicked(&button, &QPushButton::clicked);
    // Qt keeps and owns the interface, so the test must not delete it.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Sign In"));
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // No event loop runs between the action and this check, so a press that was queued or animated
    // would still count 0.
    EXPECT_EQ(clicked.count(), 1) << "the press clicks at once";

    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(&box);
    EXPECT_EQ(b->role(), QAccessible::CheckBox);
    EXPECT_EQ(b->text(QAccessible::Name), QStringLiteral("Launch at login"));
    b->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(box.isChecked());
    // Asked for after the toggle, so the interface has to report the button's present state and
    // not one remembered from its creation.
    EXPECT_TRUE(b->state().checked);

    custom.setEnabled(false);
    QAccessibleInterface* c = QAccessible::queryAccessibleInterface(&custom);
    EXPECT_EQ(c->text(QAccessible::Name), QStringLiteral("Continue"));
    EXPECT_TRUE(c->state().disabled);
}

// Every kind of button: each accessible action it offers gives exactly what a click gives, one state
// change and one clicked; a disabled button does nothing.
TEST(ButtonAccessibilityTest, EveryKindOfButtonsActionsDoWhatAClickDoes) {
    struct Case {
        const char* kind;
        // A factory rather than a finished button, since the test needs a new, unchecked one for
        // each way of operating it.
        std::function<QAbstractButton*(QWidget*)> make;
        QAccessible::Role role;
        // Order matters: the list is compared as a whole with what the interface offers, after the
        // focus action is taken out.
        QStringList actions;
    };
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const QString press = QAccessibleActionInterface::pressAction();
    // Hands back the pointer as a QAbstractButton so that it can wrap a new expression inside the
    // factories. Those factories capture it by reference and must not outlive this function.
    const auto checkable = [](QAbstractButton* b) {
        b->setCheckable(true);
        return b;
    };
    const Case cases[] = {
        {"push button",
         [](QWidget* w) { return new QPushButton(QStringLiteral("&Save"), w); },
         QAccessible::Button,
         {press}},
        {"checkable push button",
         [&](QWidget* w) { return checkable(new TRButton(QStringLiteral("&Save"), w)); },
         QAccessible::CheckBox,
         {toggle, press}},
        {"checkable tool button",
         [&](QWidget* w) {
             auto* b = new QToolButton(w);
             b->setText(QStringLiteral("&Save"));
             return checkable(b);
         },
         QAccessible::CheckBox,
         {toggle, press}},
        {"check box",
         [](QWidget* w) { return new QCheckBox(QStringLiteral("&Save"), w); },
         QAccessible::CheckBox,
         {toggle, press}},
        {"toolkit check box",
         [](QWidget* w) { return new TRCheckBoxButton(QStringLiteral("&Save"), w); },
         QAccessible::CheckBox,
         {toggle, press}},
        {"radio button",
         [](QWidget* w) { return new QRadioButton(QStringLiteral("&Save"), w); },
         QAccessible::RadioButton,
         {toggle, press}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The plain click goes first, so its result becomes seen.first(), the reference that the
        // accessible actions are compared with.
        QStringList ways{QStringLiteral("click")};
        ways += c.actions;
        QList<QList<int>> seen; // per way: clicked, toggled, checked after
        for (const QString& way : ways) {
            // Rebuilt for each way, so that the button starts unchecked. The window lives on the
            // stack and deletes the button, its child, at the end of the round.
            QWidget window;
            QAbstractButton* button = c.make(&window);
            window.show();
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->role(), c.role);
            // The ampersand in "&Save" marks the keyboard mnemonic and must not reach the name
            // that is read out.
            EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Save"));
            QStringList offered = a->actionInterface()->actionNames();
            // Taking the focus is not something a click is compared with here. Removing it changes
            // nothing for a button that does not offer it.
            offered.removeAll(QAccessibleActionInterface::setFocusAction());
            EXPECT_EQ(offered, c.actions);
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            QSignalSpy toggled(button, &QAbstractButton::toggled);
            if (way == QStringLiteral("click")) {
                button->click();
            } else {
                a->actionInterface()->doAction(way);
            }
            EXPECT_EQ(a->state().checked, button->isChecked());
            // Recorded before the button is disabled. A check box gives {1, 1, 1}, and a push
            // button that is not checkable gives {1, 0, 0}.
            seen.append({int(clicked.count()), int(toggled.count()), int(button->isChecked())});

            button->setEnabled(false);
            // There is no accessible action called "click", so that round tries the press, which
            // all the cases list.
            a->actionInterface()->doAction(way == QStringLiteral("click") ? press : way);
            // The spy is not cleared, so the 1 is the earlier activation and anything the disabled
            // button did would make it 2.
            EXPECT_EQ(clicked.count(), 1) << "a disabled button does nothing";
        }
        for (const QList<int>& s : seen) {
            EXPECT_EQ(s, seen.first());
        }
        // The comparison above would also hold if no way did anything at all, so the reference
        // itself is checked against fixed numbers.
        EXPECT_EQ(seen.first().at(0), 1) << "one clicked";
        EXPECT_EQ(seen.first().at(1), c.actions.contains(toggle) ? 1 : 0) << "one change when checkable";
    }
}

TEST(ButtonAccessibilityTest, ABoxesRectangleIsWhereAPointerClickTakesAndRoleFollowsCheckability) {
    QWidget window;
    window.resize(600, 100);
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QCheckBox(QStringLiteral("Secure Downloading"), &window);
    layout->addWidget(box); // laid out far wider than its box and title
    window.show();
    // The accessible rectangle is in screen coordinates, so the window has to be in place before
    // it is read and mapped back.
    ASSERT_TRUE(TestSupport::waitForExposedWindow(&window));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
    // A check box takes clicks on its box and title, not on the empty space to their right. Were
    // the whole wide widget reported, its centre could fall on that empty part and the click would
    // do nothing.
    const QPoint middle = box->mapFromGlobal(a->rect().center());
    QTest::mouseClick(box, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(box->isChecked());

    // A button made checkable after it was first asked about reads and acts as a check box.
    QPushButton button(QStringLiteral("General"), &window);
    button.show(); // what is not shown offers no action
    // The same interface is kept across setCheckable(), so its role and actions have to be worked
    // out at each request instead of being fixed when it is created.
    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(&button);
    EXPECT_EQ(b->role(), QAccessible::Button);
    button.setCheckable(true);
    EXPECT_EQ(b->role(), QAccessible::CheckBox);
    EXPECT_TRUE(b->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    b->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(button.isChecked());
}

} // namespace
