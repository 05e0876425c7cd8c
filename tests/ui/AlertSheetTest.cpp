// The alert sheet's buttons and return codes, the button the keyboard starts on and the name it is
// announced by, its title and message as plain text that grows, and the sheet queue of a window: one
// sheet at a time, first in first out, each completion exactly once.
#include "GatedText.h"
#include "ListeningBridge.h"
#include "ui/CustomAlertController.h"
#include "ui/SheetPresenter.h"
#include "ui/TRButton.h"
#include "ui/TRTextField.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QVariantMap buttons(bool primary, bool secondary) {
    return {{QStringLiteral("primary_button"), primary}, {QStringLiteral("secondary_button"), secondary}};
}

class AlertSheetTest : public testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
        alert = new CustomAlertController(window.get());
        presenter = SheetPresenter::forWindow(window.get());
    }

    // Begins the reused alert with this content; its completion appends the code to codes.
    void beginAlert(const QString& title, const QString& message, const std::optional<QVariantMap>& options,
                    const QString& tag = QString()) {
        presenter->beginSheet(
            alert, [this, tag](int code) { completions.emplace_back(tag, code); },
            [this, title, message, options] {
                alert->title = title;
                alert->message = GatedText::message(message);
                alert->options = options;
                alert->setupAlertView();
            });
    }

    std::unique_ptr<QWidget> window;
    CustomAlertController* alert = nullptr;
    SheetPresenter* presenter = nullptr;
    std::vector<std::pair<QString, int>> completions;
};

TEST_F(AlertSheetTest, OptionsChooseTheButtonsAndEachButtonItsCode) {
    struct Case {
        QVariantMap options;
        bool pressOK;
        bool cancelShown;
        QString okTitle;
        int code;
    };
    const Case cases[] = {
        {buttons(true, false), true, false, QStringLiteral("OK"), 1},
        {buttons(true, true), true, true, QStringLiteral("YES"), 1},
        {buttons(true, true), false, true, QStringLiteral("YES"), 0},
    };
    for (const Case& c : cases) {
        completions.clear();
        beginAlert(QStringLiteral("Title"), QStringLiteral("Message"), c.options);
        ASSERT_EQ(presenter->attachedSheet(), alert);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(SheetPresenter::sheetParent(alert), window.get());
        EXPECT_FALSE(alert->btnOK->isHidden());
        EXPECT_EQ(alert->btnOK->text(), c.okTitle);
        EXPECT_EQ(alert->btnOK->accessibleName(), c.okTitle);
        EXPECT_EQ(!alert->btnCancel->isHidden(), c.cancelShown);
        (c.pressOK ? alert->btnOK : alert->btnCancel)->click();
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions.front().second, c.code);
        EXPECT_FALSE(alert->isVisible());
        EXPECT_EQ(presenter->attachedSheet(), nullptr);
    }
}

// Every alert, though one sheet serves them all, comes up with the keyboard on its main button:
// OK (YES) when shown, else the other one; and each draws the toolkit's ring there.
// A screen reader announces each by its title, which names the sheet for assistive technology.
TEST_F(AlertSheetTest, EachAlertStartsWithTheKeyboardOnItsMainButton) {
    const auto announced = [this] {
        return QAccessible::queryAccessibleInterface(alert)->text(QAccessible::Name);
    };
    beginAlert(QStringLiteral("Clear Preferences"), QStringLiteral("Are you sure?"), buttons(true, true));
    EXPECT_EQ(alert->focusWidget(), alert->btnOK);
    EXPECT_EQ(announced(), QStringLiteral("Clear Preferences"));
    alert->btnCancel->setFocus(Qt::TabFocusReason); // the user goes to NO and answers there
    alert->btnCancel->click();

    beginAlert(QStringLiteral("Error"), QStringLiteral("Something went wrong."), buttons(true, false));
    EXPECT_EQ(alert->focusWidget(), alert->btnOK) << "the keyboard stayed where the last alert left it";
    EXPECT_EQ(announced(), QStringLiteral("Error"));
    alert->btnOK->click();

    beginAlert(QStringLiteral("Wait"), QStringLiteral("No OK here."), buttons(false, true));
    EXPECT_EQ(alert->focusWidget(), alert->btnCancel);
    alert->btnCancel->click();
    EXPECT_EQ(completions.size(), 3u);

    for (QPushButton* button :
         {static_cast<QPushButton*>(alert->btnOK), static_cast<QPushButton*>(alert->btnCancel)}) {
        EXPECT_TRUE(qobject_cast<TRButton*>(button)) << "a button without the toolkit's ring";
    }
}

// Each alert reaches a screen reader as an alert that tells its title and its message, as a sighted
// user reads both, and it is announced as it comes up: an error, a confirmation, the sign-out's.
TEST_F(AlertSheetTest, EachAlertIsAnnouncedAsAnAlertWithItsTitleAndMessage) {
    struct Case {
        QString title;
        QString message;
        QVariantMap options;
    };
    const Case cases[] = {
        {QStringLiteral("Error"), QStringLiteral("Something went wrong."), buttons(true, false)},
        {QStringLiteral("Log Out"), QStringLiteral("Are you sure! you want to log out?"),
         buttons(true, true)},
        {QStringLiteral("Clear Preferences"),
         QStringLiteral("Are you sure you want to clear your preferences?"), buttons(true, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const ListeningBridge::Listening bridge;
        beginAlert(c.title, c.message, c.options);
        ASSERT_TRUE(alert->isVisible());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(alert);
        EXPECT_EQ(accessible->role(), QAccessible::AlertMessage);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.title);
        EXPECT_EQ(accessible->text(QAccessible::Description), c.message);
        // Its coming is told as the bridge carries it: the alert shows.
        const std::optional<ListeningBridge::Event> announced =
            ListeningBridge::last(QAccessible::ObjectShow, alert);
        ASSERT_TRUE(announced) << "the alert was not announced";
        EXPECT_EQ(announced->role, QAccessible::AlertMessage);
        EXPECT_EQ(announced->name, c.title);
        alert->btnOK->click();
    }
}

TEST_F(AlertSheetTest, TitleAndMessageAreTextFieldsShowingPlainTextThatGrows) {
    const QString markup = QStringLiteral("<b>Server</b> says &amp; <a href=\"https://x.example\">more</a>");
    beginAlert(QStringLiteral("<i>Error</i>"), markup, buttons(true, false));
    auto* title = alert->findChild<TRTextField*>(QStringLiteral("lblTitle"));
    auto* message = alert->findChild<TRTextField*>(QStringLiteral("lblMessage"));
    ASSERT_TRUE(title);
    ASSERT_TRUE(message);
    EXPECT_EQ(title->toPlainText(), QStringLiteral("<i>Error</i>"));
    EXPECT_EQ(message->toPlainText(), markup);
    EXPECT_EQ(message->accessibleName(), markup);
    EXPECT_TRUE(message->isReadOnly());
    EXPECT_EQ(message->focusPolicy(), Qt::NoFocus);
    const int oneLine = message->sizeHint().height();
    alert->btnOK->click();

    beginAlert(QStringLiteral("Error"), QStringLiteral("word ").repeated(60).trimmed(), buttons(true, false));
    EXPECT_GT(message->sizeHint().height(), 2 * oneLine) << "the message grows with its lines";
    EXPECT_GE(message->height(), message->sizeHint().height());
    alert->btnOK->click();
    EXPECT_EQ(completions.size(), 2u);
}

TEST_F(AlertSheetTest, TheReusedSheetKeepsButtonStateForKeysLeftOut) {
    beginAlert(QStringLiteral("Quit"), QStringLiteral("Sure?"), buttons(true, true));
    alert->btnOK->click();
    // Both keys: back to one "OK" button.
    beginAlert(QStringLiteral("Error"), QStringLiteral("Failed"), buttons(true, false));
    EXPECT_EQ(alert->btnOK->text(), QStringLiteral("OK"));
    EXPECT_TRUE(alert->btnCancel->isHidden());
    alert->btnOK->click();
    // No options: the buttons stay as the previous alert left them; a non-Boolean value is ignored.
    beginAlert(QStringLiteral("Note"), QString(), std::nullopt);
    EXPECT_TRUE(alert->btnCancel->isHidden());
    EXPECT_EQ(alert->lblTitle->stringValue(), QStringLiteral("Note"));
    EXPECT_TRUE(alert->lblMessage->stringValue().isEmpty());
    alert->btnOK->click();
    beginAlert(
        QStringLiteral("Odd"), QString(),
        QVariantMap{{QStringLiteral("secondary_button"), 1}, {QStringLiteral("primary_button"), true}});
    EXPECT_TRUE(alert->btnCancel->isHidden());
    EXPECT_EQ(alert->btnOK->text(), QStringLiteral("OK"));
    alert->btnOK->click();
    EXPECT_EQ(completions.size(), 4u);
}

TEST_F(AlertSheetTest, EscapeActsAsTheCancelButtonOnlyWhileItIsShown) {
    beginAlert(QStringLiteral("Info"), QStringLiteral("Only OK"), buttons(true, false));
    QTest::keyClick(alert, Qt::Key_Escape);
    alert->close();
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(alert->isVisible());
    alert->btnOK->click();

    beginAlert(QStringLiteral("Confirm"), QStringLiteral("Sure?"), buttons(true, true));
    QTest::keyClick(alert, Qt::Key_Escape);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions.back().second, 0);
}

TEST_F(AlertSheetTest, AButtonOfASheetThatIsNotUpDoesNothing) {
    QSignalSpy finished(alert, &QDialog::finished);
    alert->btnOK->click();
    alert->btnCancel->click();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(SheetPresenter::sheetParent(alert), nullptr);
}

TEST_F(AlertSheetTest, SheetsWaitInOrderAndTakeTheirContentWhenTheirTurnComes) {
    auto* other = new QDialog(window.get());
    beginAlert(QStringLiteral("First"), QStringLiteral("one"), buttons(true, false), QStringLiteral("A"));
    presenter->beginSheet(other, [this](int code) { completions.emplace_back(QStringLiteral("B"), code); });
    beginAlert(QStringLiteral("Third"), QStringLiteral("three"), buttons(true, true), QStringLiteral("C"));

    EXPECT_EQ(presenter->attachedSheet(), alert);
    EXPECT_EQ(presenter->waitingCount(), 2);
    // The waiting alert has not touched the one on screen.
    EXPECT_EQ(alert->lblTitle->stringValue(), QStringLiteral("First"));
    EXPECT_TRUE(alert->btnCancel->isHidden());

    alert->btnOK->click();
    EXPECT_EQ(presenter->attachedSheet(), other);
    EXPECT_TRUE(other->isVisible());
    other->done(7);
    EXPECT_EQ(presenter->attachedSheet(), alert);
    EXPECT_EQ(alert->lblTitle->stringValue(), QStringLiteral("Third"));
    EXPECT_FALSE(alert->btnCancel->isHidden());
    alert->btnCancel->click();

    const std::vector<std::pair<QString, int>> expected{
        {QStringLiteral("A"), 1}, {QStringLiteral("B"), 7}, {QStringLiteral("C"), 0}};
    EXPECT_EQ(completions, expected);
    EXPECT_EQ(presenter->attachedSheet(), nullptr);
    EXPECT_EQ(presenter->waitingCount(), 0);
}

TEST_F(AlertSheetTest, EachCompletionRunsExactlyOnce) {
    // A sheet ended twice, and a sheet begun from a completion: it waits behind the ones already
    // waiting.
    auto* second = new QDialog(window.get());
    beginAlert(QStringLiteral("First"), QString(), buttons(true, false), QStringLiteral("A"));
    presenter->beginSheet(second, [this](int code) { completions.emplace_back(QStringLiteral("B"), code); });
    int fromCompletion = 0;
    presenter->beginSheet(new QDialog(window.get()), [this, &fromCompletion](int) {
        beginAlert(QStringLiteral("Late"), QString(), buttons(true, false), QStringLiteral("D"));
        ++fromCompletion;
    });
    alert->btnOK->click();
    alert->done(1); // no longer up: nothing more
    EXPECT_EQ(completions.size(), 1u);
    second->done(2);
    second->done(3);
    ASSERT_EQ(completions.size(), 2u);
    // The third sheet goes away while it is up: it ends as closed, and the late alert comes up.
    delete presenter->attachedSheet();
    EXPECT_EQ(fromCompletion, 1);
    EXPECT_EQ(presenter->attachedSheet(), alert);
    EXPECT_EQ(alert->lblTitle->stringValue(), QStringLiteral("Late"));
    alert->btnOK->click();
    const std::vector<std::pair<QString, int>> expected{
        {QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}, {QStringLiteral("D"), 1}};
    EXPECT_EQ(completions, expected);
}

TEST_F(AlertSheetTest, EndingAllSheetsCompletesEachOnceWithTheCode) {
    beginAlert(QStringLiteral("Up"), QString(), buttons(true, true), QStringLiteral("A"));
    beginAlert(QStringLiteral("Waiting"), QString(), buttons(true, true), QStringLiteral("B"));
    presenter->endAllSheets(0);
    const std::vector<std::pair<QString, int>> expected{{QStringLiteral("A"), 0}, {QStringLiteral("B"), 0}};
    EXPECT_EQ(completions, expected);
    EXPECT_EQ(presenter->attachedSheet(), nullptr);
    EXPECT_FALSE(alert->isVisible());
}

} // namespace
