// The text fields and text views: growth, focus reports, the password field's highlights, the hint
// rules and the cells' rectangles.
#include "TestSupport.h"
#include "ui/CustomTextFieldCell.h"
#include "ui/HintTextView.h"
#include "ui/TRSecureTextField.h"
#include "ui/TRSecureTextFieldDelegate.h"
#include "ui/TRTextField.h"
#include "ui/TRTextFieldDelegate.h"
#include "ui/VerticallyCenteredSecureTextFieldCell.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Plays both delegate roles for the fields under test and writes every call into one list, so that
// a test can compare which reports came and in what order with a single expectation.
class RecordingScreen : public QObject, public TRTextFieldDelegate, public TRSecureTextFieldDelegate {
public:
    QStringList reports;
    // Null until a test sets it. The password field's choice of container turns on whether this
    // answer is the password field itself.
    const QObject* username = nullptr;

    void textFieldDidBecomeActive(TRTextField* field) override { reports << "active:" + field->objectName(); }
    void textFieldDidEndEditing(TRTextField* field) override { reports << "ended:" + field->objectName(); }
    const QObject* usernameTextField() const override { return username; }
    void highlightUsernameContainer() override { reports << "highlight:username"; }
    void highlightPasswordContainer() override { reports << "highlight:password"; }
};

// The text wrapped at 230 points, as the field lays it out.
qreal wrappedHeight(const TRTextField& field) {
    // A separate document gives an expected height that does not come from the field's own size
    // code. It needs the field's font and document margin, or its lines would break elsewhere and
    // the heights would differ.
    QTextDocument measure;
    measure.setDefaultFont(field.font());
    measure.setDocumentMargin(field.document()->documentMargin());
    measure.setPlainText(field.stringValue());
    measure.setTextWidth(230);
    // The document's height already includes its own margin; the widget's contents margins lie
    // outside it and are added here. The field's further 5 points are left out, so callers add
    // them.
    return measure.size().height() + field.contentsMargins().top() + field.contentsMargins().bottom();
}

const QString kLongText = QStringLiteral(
    "Your subscription has ended. Renew it in the member area to keep using the secure servers of every "
    "country, or sign in with another account.");

// The 10-pixel font brings the text's height plus 5 below 30, and the assertion proves it. Without
// that, the two expectations of exactly 30 could not show the lower bound at work.
TEST(TRTextFieldGrowthTest, OneLineIsNeverLowerThanThirty) {
    TRTextField field;
    QFont font = field.font();
    font.setPixelSize(10);
    field.setFont(font);
    ASSERT_LT(wrappedHeight(field) + 5, 30);
    EXPECT_EQ(field.intrinsicContentSize().height(), 30);
    EXPECT_EQ(field.sizeHint().height(), 30);
}

TEST(TRTextFieldGrowthTest, WrapsAtTwoHundredThirtyWhateverItsWidth) {
    TRTextField field;
    field.setStringValue(kLongText);
    const qreal expected = wrappedHeight(field) + 5;
    ASSERT_GT(expected, 60);
    // These widths are narrower than, equal to and wider than the 230 points used for wrapping. A
    // height taken from the real width would come out larger at 100 and smaller at 600.
    for (int width : {100, 230, 600}) {
        field.resize(width, 40);
        EXPECT_DOUBLE_EQ(field.intrinsicContentSize().height(), expected) << width;
    }
    // The size last answered is also kept in the field. The height limit and the freeze tested
    // below fall back on such an earlier answer.
    ASSERT_TRUE(field.lastSize.has_value());
    EXPECT_DOUBLE_EQ(field.lastSize->height(), expected);

    // A layout follows a new value.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new TRTextField;
    layout->addWidget(label);
    // The stretch offers the spare height of the window a place other than the label, so that the
    // label's growth shows as a change of its height.
    layout->addStretch();
    window.resize(400, 400);
    window.show();
    QApplication::processEvents();
    const int before = label->height();
    label->setStringValue(kLongText);
    // The layout is activated at once instead of waiting for the event loop. It recomputes only if
    // the new value marked it as out of date, so a field that failed to announce its new size
    // would keep the old height here.
    layout->activate();
    EXPECT_GT(label->height(), before);
}

TEST(TRTextFieldGrowthTest, HeightLimitKeepsTheLastSizeAndIsEditingFreezesIt) {
    TRTextField field;
    field.heightLimit = 40;
    // No earlier size: it grows past the limit once.
    field.setStringValue(kLongText);
    const QSizeF first = field.intrinsicContentSize();
    EXPECT_GT(first.height(), 40);
    // Now it keeps that size however the text grows.
    field.setStringValue(kLongText + kLongText);
    EXPECT_EQ(field.intrinsicContentSize(), first);

    // Here a size below the limit is asked for first and thereby recorded. The long text would
    // pass 40, so the field answers the recorded one-line size, unlike the first field, which had
    // nothing to fall back on.
    TRTextField small;
    small.heightLimit = 40;
    const QSizeF oneLine = small.intrinsicContentSize();
    small.setStringValue(kLongText);
    EXPECT_EQ(small.intrinsicContentSize(), oneLine) << "stops at the size last reported below the limit";

    TRTextField frozen;
    frozen.setStringValue(QStringLiteral("short"));
    const QSizeF kept = frozen.intrinsicContentSize();
    // The fields above leave isEditing untouched and grow. Once it has been given a value, here
    // false, the size recorded for "short" is answered even though the long text would need more,
    // and no height limit is involved.
    frozen.isEditing = false;
    frozen.setStringValue(kLongText);
    EXPECT_EQ(frozen.intrinsicContentSize(), kept);
}

TEST(TRTextFieldGrowthTest, AsALabelItGrowsTakesNoFocusAndIsNamedByItsText) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new TRTextField;
    auto* next = new TRTextField;
    layout->addWidget(label);
    layout->addWidget(next);
    // The label is set up before it has a value, so its alignment and its accessible name have to
    // hold for text that arrives later.
    label->showAsLabel(Qt::AlignHCenter);
    label->setStringValue(QStringLiteral("App Feedback"));
    window.show();
    QApplication::processEvents();

    // Mouse events of a scrolling text widget arrive at its viewport, so the click goes there. The
    // keys are sent straight to the label whether or not it has the focus, so the unchanged text
    // shows that it refuses typing.
    QTest::mouseClick(label->viewport(), Qt::LeftButton);
    QTest::keyClicks(label, QStringLiteral("typed"));
    EXPECT_FALSE(label->hasFocus());
    EXPECT_EQ(label->stringValue(), QStringLiteral("App Feedback"));
    EXPECT_EQ(label->document()->defaultTextOption().alignment(), Qt::AlignHCenter);

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("App Feedback"));
    EXPECT_TRUE(a->state().readOnly);

    const int before = label->height();
    label->setStringValue(kLongText);
    layout->activate();
    EXPECT_GT(label->height(), before);
    // The interface obtained before the change is asked again: the name is read from the current
    // text and is not fixed when the interface is made.
    EXPECT_EQ(a->text(QAccessible::Name), kLongText);
}

class FocusTest : public testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        username = new TRTextField;
        username->setObjectName(QStringLiteral("username"));
        password = new TRSecureTextField;
        other = new TRTextField;
        other->setObjectName(QStringLiteral("other"));
        layout->addWidget(username);
        layout->addWidget(password);
        layout->addWidget(other);
        username->setDelegate(&screen);
        password->setDelegate(&screen);
        window->show();
        window->activateWindow();
        // Qt gives a widget the real focus only in the active window. Without this wait the
        // setFocus calls of the tests might send no focus events, and the lists of reports would
        // stay empty.
        ASSERT_TRUE(TestSupport::waitForActiveWindow(window.get()));
        // The focus is parked on the field that has no delegate, and whatever was reported on the
        // way is dropped, so each test starts from an empty list with neither watched field
        // focused.
        other->setFocus();
        screen.reports.clear();
    }

    // Declared before the window, and so destroyed after it: the fields hold this object as their
    // delegate until they are deleted with the window.
    RecordingScreen screen;
    std::unique_ptr<QWidget> window;
    TRTextField* username = nullptr;
    TRSecureTextField* password = nullptr;
    TRTextField* other = nullptr;
};

TEST_F(FocusTest, ReportsFocusGainedAndEditingEndedOnlyWhenNoEditorRemains) {
    username->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(screen.reports, QStringList{"active:username"});

    // A pop-up (its context menu) takes the focus for a while: the edit goes on.
    QFocusEvent popupOut(QEvent::FocusOut, Qt::PopupFocusReason);
    // The event is delivered directly, so the application's focus stays on the user-name field.
    // The later move to the other field is therefore a true loss of focus and gives the one
    // "ended" report.
    QApplication::sendEvent(username, &popupOut);
    EXPECT_EQ(screen.reports, QStringList{"active:username"});

    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(screen.reports, (QStringList{"active:username", "ended:username"}));
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(FocusTest, ReturnEndsNoEditAndInsertsNoLineBreak) {
    username->setFocus();
    ASSERT_TRUE(username->hasFocus());
    // Return has to come out as this signal and not as text: after "demo" and Return the count is
    // 1 and the value is still "demo", with no line break at its end.
    QSignalSpy returned(username, &TRTextField::returnPressed);
    QTest::keyClicks(username, QStringLiteral("demo"));
    QTest::keyClick(username, Qt::Key_Return);
    EXPECT_EQ(returned.count(), 1);
    EXPECT_EQ(username->stringValue(), QStringLiteral("demo"));
}

TEST_F(FocusTest, PasswordFieldTellsTheSignInScreenWhichContainerToHighlight) {
    password->setFocus();
    EXPECT_EQ(screen.reports, QStringList{"highlight:password"});
    // Were it the screen's user-name field, the user-name container lights up.
    screen.username = password;
    // The focus has to leave first, because setFocus on a field that already has it sends no new
    // focus event. The list is cleared after the move, so only the report of the next gain
    // remains.
    other->setFocus();
    screen.reports.clear();
    password->setFocus();
    EXPECT_EQ(screen.reports, QStringList{"highlight:username"});

    // A delegate that is not the sign-in screen hears nothing (and nothing breaks).
    QObject plain;
    // A bare QObject is accepted as the delegate although it implements none of the reports, so
    // the field has to find out what its delegate can do before calling it.
    password->setDelegate(&plain);
    other->setFocus();
    screen.reports.clear();
    password->setFocus();
    EXPECT_TRUE(screen.reports.isEmpty());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

TEST_F(FocusTest, FieldsAreNamedByTheirHintForAssistiveTechnology) {
    username->setPlaceholderString(QStringLiteral("Username"));
    password->setPlaceholderString(QStringLiteral("Password"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(username);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Username"));
    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(password);
    EXPECT_EQ(b->text(QAccessible::Name), QStringLiteral("Password"));
    EXPECT_TRUE(b->state().passwordEdit);
    // A name given by the screen stays.
    other->setAccessibleName(QStringLiteral("E-mail"));
    // The order matters: the name is set before the hint, so a hint setter that overwrote the
    // accessible name without looking would fail here.
    other->setPlaceholderString(QStringLiteral("you@example.com"));
    EXPECT_EQ(other->accessibleName(), QStringLiteral("E-mail"));
}

TEST(HintTextViewTest, HintOnlyWhileEmptyAndNotFocused) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* issue = new TextViewWithPlaceHolder;
    auto* logs = new TextViewWithDifferentPlaceHolder;
    auto* feedback = new TextViewWithFeedBackPlaceHolder;
    layout->addWidget(issue);
    layout->addWidget(logs);
    layout->addWidget(feedback);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(&window));
    // This puts the three views in three states: one empty without focus, one empty with focus,
    // and one that is given a single space below.
    logs->setFocus();

    EXPECT_EQ(issue->placeHolderTitleString(), QStringLiteral("Please describe the issue you are facing"));
    EXPECT_EQ(logs->placeHolderTitleString(), QStringLiteral("log counts here"));
    EXPECT_EQ(feedback->placeHolderTitleString(), QStringLiteral("Please give your valuable feedback"));

    EXPECT_TRUE(issue->showsHint());
    EXPECT_FALSE(logs->showsHint()) << "empty but focused";
    feedback->setPlainText(QStringLiteral(" "));
    EXPECT_FALSE(feedback->showsHint()) << "a single space is text";

    // Drawn in grey at the top left while shown.
    const QImage image = issue->viewport()->grab().toImage();
    bool grey = false;
    for (int y = 5; y < 25 && !grey; ++y) {
        // The scan stops at the first match. Red has to lie between 103 and 181 and equal blue: a
        // grey of 142 matches, while a white background (255, which is 113 away) and black text
        // (142 away) do not.
        for (int x = 5; x < 120 && !grey; ++x) {
            const QColor p = image.pixelColor(x, y);
            grey = std::abs(p.red() - 142) < 40 && p.red() == p.blue() && p.red() < 220;
        }
    }
    EXPECT_TRUE(grey);

    issue->setFocus();
    EXPECT_FALSE(issue->showsHint());
    logs->setFocus();
    EXPECT_TRUE(issue->showsHint()) << "back once the focus left with no text";
    // The view holds a space and draws no hint, yet its accessible name is still the hint: the
    // name does not depend on the hint being visible.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(feedback)->text(QAccessible::Name),
              QStringLiteral("Please give your valuable feedback"));
}

// In both adjustedRect cases the rectangle's height less the font size is added to the height, and
// half of it is taken from the top. For 30 and 16 that is 14: top 100 - 7 = 93, height 44. For 10
// and 16 it is -6: top 0 + 3 = 3, height 4.
TEST(TextFieldCellTest, RectanglesFollowTheFontAndTheTextHeight) {
    // 30 points high, a 16-point font: the base gets 44 points, its top 7 points higher.
    EXPECT_EQ(VerticallyCenteredTextFieldCell::adjustedRect(QRectF(10, 100, 200, 30), 16),
              QRectF(10, 93, 200, 44));
    // Lower than the font: it shrinks.
    EXPECT_EQ(VerticallyCenteredTextFieldCell::adjustedRect(QRectF(0, 0, 50, 10), 16), QRectF(0, 3, 50, 4));
    VerticallyCenteredSecureTextFieldCell secure;
    EXPECT_EQ(secure.echoMode(), QLineEdit::Password);
    const QFontMetricsF metrics(secure.font());
    const QRectF drawn = secure.drawingRectForBounds(QRectF(0, 0, 100, 40));
    // The expected height is worked out from the cell's own font, since metrics differ between
    // machines. With ascent and descent adding up to 19, half of the remaining 21 is rounded down
    // to 10, giving 40 + 20 = 60.
    EXPECT_DOUBLE_EQ(drawn.height(), 40 + 2 * std::floor((40 - metrics.ascent() - metrics.descent()) / 2));

    // The title rectangle's top moves down to centre a 20-point text in 50; its bottom stays.
    EXPECT_EQ(CustomTextFieldCell::titleRectForBounds(QRectF(0, 0, 120, 50), QRectF(2, 0, 116, 50), 20),
              QRectF(2, 15, 116, 35));
}

} // namespace
