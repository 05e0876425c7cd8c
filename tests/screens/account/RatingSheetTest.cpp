// The rating sheet on the main window: the return code of each rating and button, the help screen
// for a low rating, the rating event, the options that show its buttons, and the prompt owner's
// flag that keeps it from coming again.
#include "AccountTestSupport.h"
#include "platform/DefaultsKeys.h"
#include "screens/account/HelpScenes.h"
#include "screens/account/RatingAlertController.h"
#include "screens/account/StarRatingView.h"
#include "ui/TRButton.h"
#include "ui/TRTextField.h"

#include <QToolButton>

using namespace AccountTestSupport;
using AnalyticsTestSupport::Recorder;

namespace {

// Runs during static initialisation, so the environment is registered before the tests start;
// googletest owns and deletes it.
const auto* const environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment());

} // namespace

// Stands in for the main content: counts the requests for the help screen.
class HelpOpener : public QObject {
    Q_OBJECT
public:
    // Invokable because this class shares only QObject with its callers, who can reach the method
    // only by name through the meta-object system; renaming it would break that call.
    Q_INVOKABLE void openHelp() { ++opened; }
    int opened = 0;
};

namespace {

class RatingSheetTest : public testing::Test {
protected:
    void SetUp() override {
        registerHelpScenes();
        // Drops the stored defaults so that a flag left by an earlier test can't affect this one.
        UserDefaults::standard().removePersistentDomain();
        AnalyticsTestSupport::allow({"VPNApp_Rating"});
        window = showInMainWindow(new PlatformViewController());
        program().delegate->setTarvoMainViewController(&mainContent);
    }
    // The delegate outlives the fixture, so its pointer to mainContent is cleared before that
    // member is destroyed.
    void TearDown() override { program().delegate->setTarvoMainViewController(nullptr); }

    RatingAlertController* sheet() const {
        return qobject_cast<RatingAlertController*>(window->ratingAlertWindow());
    }
    // The sheet object exists even before a prompt, so a non-null sheet() doesn't mean it is
    // showing; being attached to the window does.
    bool sheetIsUp() const { return SheetPresenter::forWindow(window->window())->attachedSheet() == sheet(); }
    // Shows the prompt as its owner does; the answer's code lands in code, and the owner's
    // handling of it runs.
    void prompt(const QVariantMap& options) {
        // Forgets the previous answer; otherwise a test's wait for code would end at once on the
        // old value.
        code.reset();
        window->showRatingAlert("App Feedback", "How Happy and satisfied are you with our services today?",
                                options, [this](int returnCode) {
                                    // Stored in the same callback that runs the owner's handling,
                                    // so once a test's wait sees code, the handling's effects can
                                    // be checked too.
                                    code = returnCode;
                                    AppManager::shared().handleRatingAnswer(returnCode);
                                });
        ASSERT_TRUE(waitUntil([&] { return sheetIsUp(); }));
    }

    QPointer<TarvoWindowController> window;
    HelpOpener mainContent;
    // Empty until an answer comes. Zero can't stand for "no answer", as it is the code of No
    // Thanks.
    std::optional<int> code;
};

// Names both keys, since a key left out keeps its button as the previous prompt left it.
const QVariantMap kBothButtons{{"primary_button", true}, {"secondary_button", true}};

TEST_F(RatingSheetTest, EachRatingEndsWithItsCodeAndIsSent) {
    ASSERT_NE(sheet(), nullptr);
    struct Case {
        int stars;
        int code;
        int helpOpened;
    };
    // Ratings 1 to 3 end with -1001 and open the help screen once; 4 and 5 end with 1 and don't
    // open it.
    const Case cases[] = {{1, -1001, 1}, {2, -1001, 1}, {3, -1001, 1}, {4, 1, 0}, {5, 1, 0}};
    for (const Case& c : cases) {
        // Made anew for each rating, so the count of one sent event covers this round alone.
        Recorder recorder;
        mainContent.opened = 0;
        // The round for 1 star leaves the flag true; without this reset the check for 2 stars
        // would pass on the old value.
        UserDefaults::standard().set("dont_show_rating_alert_again", QVariant());
        prompt(kBothButtons);
        EXPECT_EQ(sheet()->lblTitle->stringValue(), "App Feedback");
        // The message wraps in a label that grows with it, named by its text.
        EXPECT_EQ(sheet()->lblMessage->accessibleName(),
                  "How Happy and satisfied are you with our services today?");
        EXPECT_TRUE(waitUntil([&] {
            return sheet()->lblMessage->height() >= sheet()->lblMessage->intrinsicContentSize().height();
        }));
        sheet()->starRatingImage->starButton(c.stars)->click();
        ASSERT_TRUE(waitUntil([&] { return code.has_value(); })) << c.stars;
        EXPECT_EQ(*code, c.code) << c.stars;
        EXPECT_EQ(RatingAlertController::returnCode(c.stars), c.code) << c.stars;
        EXPECT_EQ(mainContent.opened, c.helpOpened) << c.stars;
        ASSERT_EQ(recorder.sent.size(), 1) << c.stars;
        EXPECT_EQ(recorder.sent.first().event, "VPNApp_Rating");
        // The rating is sent as text: 4 stars give "4", not a number.
        EXPECT_EQ(recorder.sent.first().properties.value("App_Rating"), QString::number(c.stars));
        // The same sheet serves the next prompt, so its stars must be back at none.
        EXPECT_EQ(sheet()->starRatingImage->rating(), 0) << c.stars;
        if (c.code == -1001) {
            EXPECT_TRUE(DefaultsKeys::dontShowRatingAlertAgain.isTrue()) << c.stars;
        }
        ASSERT_TRUE(closeAlerts()); // the high rating's thank-you, when a window shows it
    }
}

TEST_F(RatingSheetTest, NoThanksIsFinalAndMaybeLaterAsksAgain) {
    struct Case {
        const char* button;
        int code;
        bool flagStored;
    };
    const Case cases[] = {{"No Thanks", 0, true}, {"Maybe Later", -1002, false}};
    for (const Case& c : cases) {
        // No Thanks stores the flag in the first round; left there, it would fail the second
        // round, where Maybe Later must store none.
        UserDefaults::standard().set("dont_show_rating_alert_again", QVariant());
        prompt(kBothButtons);
        QPushButton* button =
            QString(c.button) == "No Thanks" ? sheet()->btnNoThanks : sheet()->btnMayBeLater;
        EXPECT_EQ(button->accessibleName(), c.button);
        button->click();
        ASSERT_TRUE(waitUntil([&] { return code.has_value(); })) << c.button;
        EXPECT_EQ(*code, c.code) << c.button;
        EXPECT_EQ(DefaultsKeys::dontShowRatingAlertAgain.isTrue(), c.flagStored) << c.button;
    }
    EXPECT_EQ(mainContent.opened, 0);
}

TEST_F(RatingSheetTest, OptionsShowAndHideTheButtonsAndAKeyLeftOutChangesNothing) {
    // The primary key governs Maybe Later and the secondary key No Thanks.
    prompt({{"primary_button", true}, {"secondary_button", false}});
    EXPECT_TRUE(sheet()->btnMayBeLater->isVisible());
    EXPECT_FALSE(sheet()->btnNoThanks->isVisible());
    sheet()->btnMayBeLater->click();
    ASSERT_TRUE(waitUntil([&] { return code.has_value(); }));

    // Depends on the prompt before it: No Thanks was hidden there, and leaving out its key must
    // keep it hidden.
    prompt({{"primary_button", false}});
    EXPECT_FALSE(sheet()->btnMayBeLater->isVisible());
    EXPECT_FALSE(sheet()->btnNoThanks->isVisible()); // as the previous prompt left it
    // With both buttons hidden, a star still answers the prompt.
    sheet()->starRatingImage->starButton(5)->click();
    ASSERT_TRUE(waitUntil([&] { return code.has_value(); }));
}

TEST_F(RatingSheetTest, TheStarsAreButtonsThatAssistiveTechnologyNames) {
    StarRatingView stars;
    QStringList names;
    for (int count = 1; count <= StarRatingView::maxRating; ++count) {
        names.append(stars.starButton(count)->accessibleName());
    }
    EXPECT_EQ(names, (QStringList{"1 star", "2 stars", "3 stars", "4 stars", "5 stars"}));
    // Stars count from 1, so 0 and 6 lie just outside the range and give null.
    EXPECT_EQ(stars.starButton(0), nullptr);
    EXPECT_EQ(stars.starButton(6), nullptr);
    // An optional tells a delegate that was never called from one that reported 0.
    std::optional<double> reported;
    stars.setDelegate([&](double rating) { reported = rating; });
    stars.starButton(2)->click();
    EXPECT_EQ(reported, 2.0);
    // The view by itself keeps the clicked rating, unlike the one in the sheet, which is back at 0
    // after an answer.
    EXPECT_EQ(stars.rating(), 2.0);
}

} // namespace

#include "RatingSheetTest.moc"
