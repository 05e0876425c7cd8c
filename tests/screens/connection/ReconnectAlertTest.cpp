// The reconnect sheet on an offscreen window with a clock the test moves: the countdown on its
// reconnect button, the answer when the count runs out, the two buttons, and a sheet that is not
// attached to a window.
#include "TestSupport.h"
#include "app/Storyboard.h"
#include "platform/Clock.h"
#include "screens/connection/ConnectionScenes.h"
#include "screens/connection/ReconnectAlertController.h"
#include "ui/SheetPresenter.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

class ReconnectAlertTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 600);
        window.show();
    }

    // Begins a new sheet on the window; its answer lands in `answer`.
    ReconnectAlertController* begin() {
        auto* sheet = new ReconnectAlertController(clock, &window);
        sheet->setWindowFlags(sheet->windowFlags() | Qt::Dialog);
        SheetPresenter::forWindow(&window)->beginSheet(sheet, [this](int code) { answers.push_back(code); });
        return sheet;
    }

    static QString accessibleName(QWidget* widget) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }

    ManualClock clock;
    QMainWindow window;
    std::vector<int> answers;
};

TEST_F(ReconnectAlertTest, CountsDownFrom14To0AndThenAnswersReconnect) {
    ReconnectAlertController* sheet = begin();
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(SheetPresenter::sheetParent(sheet), &window);
    EXPECT_EQ(sheet->reconnectButton()->text(), QStringLiteral("RECONNECT (15)"));

    for (int shown = 14; shown >= 0; --shown) {
        clock.advance(999);
        EXPECT_EQ(sheet->reconnectButton()->text(), QStringLiteral("RECONNECT (%1)").arg(shown + 1));
        clock.advance(1);
        EXPECT_EQ(sheet->reconnectButton()->text(), QStringLiteral("RECONNECT (%1)").arg(shown));
        // What a screen reader reads is the title the user sees.
        EXPECT_EQ(accessibleName(sheet->reconnectButton()), sheet->reconnectButton()->text());
        EXPECT_TRUE(answers.empty()) << shown;
    }
    // The sixteenth tick, 16 s after the sheet came up, answers as the reconnect button.
    clock.advance(1000);
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_EQ(SheetPresenter::sheetParent(sheet), nullptr);
    clock.advance(5000);
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(ReconnectAlertTest, EitherButtonStopsTheCountdownAtOnce) {
    struct Case {
        const char* what;
        bool reconnect;
        int code;
    };
    for (const Case& c : {Case{"cancel", false, 0}, Case{"reconnect", true, 1}}) {
        answers.clear();
        ReconnectAlertController* sheet = begin();
        clock.advance(3000);
        ASSERT_EQ(sheet->reconnectButton()->text(), QStringLiteral("RECONNECT (12)")) << c.what;
        QPushButton* button = c.reconnect ? sheet->reconnectButton() : sheet->cancelButton();
        // Pressed through its accessible press action, as assistive technology would.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_TRUE(accessible && accessible->actionInterface()) << c.what;
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press action animates the click: it lands on a later turn of the event loop.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !answers.empty(); })) << c.what;
        EXPECT_EQ(answers, std::vector<int>{c.code}) << c.what;
        EXPECT_FALSE(sheet->isCounting()) << c.what;
        const QString title = sheet->reconnectButton()->text();
        clock.advance(20000);
        EXPECT_EQ(answers, std::vector<int>{c.code}) << c.what;
        EXPECT_EQ(sheet->reconnectButton()->text(), title) << c.what;
    }
}

TEST_F(ReconnectAlertTest, ASheetNotOnAWindowOnlyStopsItsCountdown) {
    ReconnectAlertController loose(clock);
    bool finished = false;
    QObject::connect(&loose, &QDialog::finished, [&] { finished = true; });
    loose.startCountdown();
    clock.advance(2000);
    EXPECT_EQ(loose.reconnectButton()->text(), QStringLiteral("RECONNECT (13)"));
    loose.reconnectButton()->click();
    EXPECT_FALSE(loose.isCounting());
    EXPECT_FALSE(finished);
    clock.advance(20000);
    EXPECT_EQ(loose.count(), 13);
}

TEST_F(ReconnectAlertTest, TheMainWindowMakesANewSheetFromTheRegisteredNib) {
    registerConnectionScenes();
    QObject* first = Storyboard::nibs().instantiateController(QStringLiteral("ReconnectAlertController"));
    QObject* second = Storyboard::nibs().instantiateController(QStringLiteral("ReconnectAlertController"));
    ASSERT_TRUE(qobject_cast<ReconnectAlertController*>(first));
    EXPECT_NE(first, second);
    EXPECT_EQ(qobject_cast<ReconnectAlertController*>(second)->count(),
              ReconnectAlertController::kStartCount);
    delete first;
    delete second;
}

} // namespace
