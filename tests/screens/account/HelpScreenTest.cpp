// The help and support screen against devserver: the stored articles as collapsible items (their
// order, opening and closing, heights and the answers' style), the ticket and feedback forms (their
// checks, what goes on the wire, the reply's sheet and what is cleared), the e-mail rows and the
// keyboard's stops on every page.
#include "AccessibleActions.h"
#include "AccountTestSupport.h"
#include "EndpointDefaults.h"
#include "FocusMarks.h"
#include "GatedText.h"
#include "LayoutCount.h"
#include "NamedPipeProbe.h"
#include "ToolTipProbe.h"
#include "api/HttpRequestManager.h"
#include "api/services/Help.h"
#include "app/Storyboard.h"
#include "platform/NotificationCenter.h"
#include "screens/account/CustomStackView.h"
#include "screens/account/FormViewController.h"
#include "screens/account/HeaderViewController.h"
#include "screens/account/HelpScenes.h"
#include "screens/account/HelpViewController.h"
#include "store/DataBaseManagar.h"
#include "ui/OfflineHtmlView.h"
#include "ui/SegmentedControl.h"
#include "ui/TRTextField.h"

#include <QAccessible>
#include <QScrollBar>
#include <QToolButton>
#include <tuple>

using namespace AccountTestSupport;
using AnalyticsTestSupport::Recorder;

namespace {

// Registered while statics are initialised, so it is in place before the tests run. Googletest
// owns the environment and runs its SetUp once ahead of the first test and its TearDown after the
// last; the pointer is kept just so that the call can stand at namespace scope.
const auto* const environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment());

// Builds one stored article. The id and the sort order are separate arguments, so a test can save
// rows in an order that differs from the one the screen must show. The title and the answer go in
// through the text gates, the answer as markup, and the row is neither deleted nor updated.
Help article(qint16 id, qint16 sortOrder, const QString& title, const QString& html) {
    Help help;
    help.contentID = id;
    help.title = GatedText::message(title);
    help.help_description = OutsideText::admit(html, OutsideText::Kind::Markup);
    help.sort_order = sortOrder;
    help.is_deleted = 0;
    help.is_updated = 0;
    return help;
}

// The cast gives null when the container's header is of another class. Callers use the result
// unchecked, so pass only items whose header is a HeaderViewController, as the help screen's items
// have.
HeaderViewController* headerOf(FormViewController* item) {
    return dynamic_cast<HeaderViewController*>(item->stackItemContainer()->header);
}

// The style is inserted by plain text match: each exact "<!DOCTYPE html><html>" is followed by
// three spaces and the style element, and everything else is left as it was.
TEST(HelpItemTest, TheAnswersStyleFollowsEveryDocumentOpening) {
    // Compared character for character with what the screen's code inserts, so a change of colour,
    // selector or spacing there has to be made here too.
    const QString style = "<style>body, h2, ul, a{background-color: #EEE !important;}</style>";
    struct Case {
        QString html;
        QString expected;
    };
    // The third case has two openings and gets two styles, which rules out a replacement that
    // stops at the first match. The lower-case doctype shows that the match is case-sensitive, and
    // the empty answer stays empty instead of gaining a style.
    const Case cases[] = {
        {"<!DOCTYPE html><html><body><p>A</p></body></html>",
         "<!DOCTYPE html><html>   " + style + "<body><p>A</p></body></html>"},
        {"<p>No document opening</p>", "<p>No document opening</p>"},
        {"<!DOCTYPE html><html>1<!DOCTYPE html><html>2",
         "<!DOCTYPE html><html>   " + style + "1<!DOCTYPE html><html>   " + style + "2"},
        {"<!doctype html><html>lower case", "<!doctype html><html>lower case"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormViewController::styledHTML(GatedText::markup(c.html)).rawString(), c.expected)
            << c.html.toStdString();
    }
}

// The height is chosen from the title alone, and the match is case-sensitive: "location" gives 90
// but "LOCATION" gives 120, and "Premium" gives 90 but "premium" gives 120. A title with none of
// the known words falls back to 120.
TEST(HelpItemTest, TheOpenHeightFollowsWordsOfTheQuestion) {
    const std::pair<const char*, int> cases[] = {
        {"How do I change my location?", 90},
        {"What does Premium add?", 90},
        {"How do I get access?", 90},
        {"Is premium worth it?", 120},
        {"Which protocol should I choose?", 120},
        {"LOCATION", 120},
    };
    for (const auto& [title, height] : cases) {
        EXPECT_EQ(FormViewController::openHeight(title), height) << title;
    }
}

// Googletest makes a new fixture for each test, so each test gets its own devserver process,
// folder and clock. The application delegate, the main window, the defaults and the article store
// are shared by the whole program, which is why SetUp and TearDown reset state that would
// otherwise leak from one test into the next.
class HelpScreenTest : public testing::Test {
protected:
    // The server comes first because it sets the endpoints that later requests use. The token is
    // then cleared so that the gate fetches one from this server, and the defaults are emptied so
    // that no earlier sign-in remains. When an assertion here fails, googletest skips the test
    // body but still runs TearDown.
    void SetUp() override {
        registerHelpScenes();
        ASSERT_TRUE(startDevServer(devserver, dir, demo));
        clearToken();
        UserDefaults::standard().removePersistentDomain();
        AnalyticsTestSupport::allow({"VPNApp_SupportTicket", "VPNApp_Feedback"});
    }
    // The main window outlives the test, and an alert left on its sheet would be found by the next
    // test's waitForAlert, so alerts are closed before anything else is reset.
    void TearDown() override {
        EXPECT_TRUE(closeAlerts());
        clearToken();
        TestSupport::resetEndpointsWhenIdle();
    }

    // The screen runs on the fixture's manual clock, so its time-outs pass only when a test
    // advances that clock. Showing it deletes the window shown before; help is a QPointer, so it
    // turns null rather than dangling when its screen is destroyed. Tests that list articles save
    // them before calling this.
    HelpViewController* showScreen() {
        help = new HelpViewController(clock);
        showInMainWindow(help);
        return help;
    }

    // The account as a launch finds it in the defaults, signed in or not: no sign-in of the run
    // (those go through TestSupport::signInAs, as the sign-in screen's).
    void markSignedIn(bool signedIn, std::optional<qint64> clientId) {
        // Without an id an invalid QVariant is written instead of skipping the call, so an id set
        // by an earlier case of the same loop does not stay behind.
        UserDefaults::standard().set("iClientId", clientId ? QVariant(*clientId) : QVariant());
        UserDefaults::standard().set("isUserLoggedIn", signedIn);
    }

    // Takes the path without its "/api/" prefix and matches the whole of it: "tickets/ticket"
    // finds entries logged as "/api/tickets/ticket". The log grows through the test, so loops
    // compare with a count taken beforehand.
    QList<QJsonObject> sent(const QString& path) { return requestsTo(devserver, "/api/" + path); }

    // Members are destroyed from the bottom up, so devserver goes before the folder that holds its
    // demo account file.
    QTemporaryDir dir;
    DevServerProcess devserver;
    QJsonObject demo;
    ManualClock clock;
    QPointer<HelpViewController> help;
};

TEST_F(HelpScreenTest, StoredArticlesAppearClosedInSortOrderAndOpenToTheirHeights) {
    // Each answer names a local file (a named pipe that sees any reader) as its style sheet and
    // picture: the markup shown keeps neither, so nothing is asked for and nothing opened.
    NamedPipeProbe pipe;
    // Without a working pipe the count of readers further down would be zero whatever the screen
    // did, so the test stops here.
    ASSERT_TRUE(pipe.isMade());
    // The %1 is filled in for each article below, which lets the test tell by its text whose
    // answer a view shows.
    const QString document = "<!DOCTYPE html><html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"" +
                             pipe.path() + "\"></head><body><p>Answer %1</p><img src=\"" + pipe.path() +
                             "\"></body></html>";
    // Saved in the order 3, 1, 2, 5, 4, so a screen that kept the order of saving would fail the
    // comparison of titles below. The titles also choose the heights: "location" and "Premium" are
    // among the words that give 90.
    DataBaseManagar::shared().saveHelpContents({
        article(30, 3, "Three: Premium", document.arg(3)),
        article(10, 1, "One: location", document.arg(1)),
        article(20, 2, "Two: premium", document.arg(2)),
        article(50, 5, "Five", document.arg(5)),
        article(40, 4, "Four", document.arg(4)),
    });
    showScreen();
    // The items are built some time after the screen is shown. The assertion also guards the
    // indexing further down, which needs all five.
    ASSERT_TRUE(waitUntil([&] { return help->helpItems().size() == 5; }));
    QStringList titles;
    for (FormViewController* item : help->helpItems()) {
        titles.append(headerOf(item)->headerTextField()->text());
        // Being closed shows in four places that have to agree: the container's state, a height of
        // 0, an unchecked button and a hidden separator line.
        EXPECT_EQ(item->stackItemContainer()->state, StackItemContainer::DisclosureState::closed);
        EXPECT_EQ(item->heightConstraint(), 0);
        EXPECT_FALSE(headerOf(item)->showHideButton()->isChecked());
        EXPECT_TRUE(headerOf(item)->topHorizontalSeperator()->isHidden());
    }
    EXPECT_EQ(titles, (QStringList{"One: location", "Two: premium", "Three: Premium", "Four", "Five"}));
    // Header, then body, for each item, top down.
    const QList<QWidget*> views = help->stack()->arrangedSubviews();
    // Five items with two views each, the header at an even index and its body right after it.
    ASSERT_EQ(views.size(), 10);
    EXPECT_EQ(views[0], headerOf(help->helpItems()[0])->view());
    EXPECT_EQ(views[1], help->helpItems()[0]->view());

    // Each answer is laid out once the item is on screen, styled, with nothing loaded.
    ASSERT_TRUE(waitUntil([&] {
        const auto items = help->helpItems();
        return std::all_of(items.begin(), items.end(),
                           [](FormViewController* item) { return item->isLoaded(); });
    }));
    FormViewController* first = help->helpItems()[0];
    EXPECT_TRUE(first->webview()->toPlainText().contains("Answer 1"));
    for (FormViewController* item : help->helpItems()) {
        // An empty list of refused loads means that the view was never asked to fetch the files:
        // the references were taken out of the markup before it reached the view, not blocked on
        // loading. The next check looks for the path in the markup itself.
        EXPECT_TRUE(item->webview()->refusedLoads().isEmpty());
        EXPECT_FALSE(item->webview()->toHtml().contains(pipe.path()));
    }
    EXPECT_EQ(pipe.readerOpens(), 0);

    // A click and the button's accessible actions open an item alike.
    const auto operate = [](QAbstractButton* button, const QString& way) {
        // The way is either the word "click" or the name of an accessible action, so one table can
        // drive the button by mouse and by assistive technology.
        if (way == QStringLiteral("click")) {
            button->click();
        } else {
            EXPECT_TRUE(AccessibleActions::perform(button, way));
        }
    };
    // Item index, expected height, way of opening. "One: location" gives 90, "Two: premium" 120
    // for its lower-case p, "Three: Premium" 90, and "Four", with no known word, 120.
    const std::tuple<int, int, QString> heights[] = {{0, 90, QStringLiteral("click")},
                                                     {1, 120, AccessibleActions::toggle()},
                                                     {2, 90, AccessibleActions::press()},
                                                     {3, 120, QStringLiteral("click")}};
    for (const auto& [index, height, way] : heights) {
        FormViewController* item = help->helpItems()[index];
        HeaderViewController* header = headerOf(item);
        operate(header->showHideButton(), way);
        EXPECT_EQ(item->stackItemContainer()->state, StackItemContainer::DisclosureState::open) << index;
        // Nothing is waited for between the press and these checks: the constraints take their
        // final value at once, while the view itself gets there by animation.
        EXPECT_EQ(item->heightConstraint(), height) << index;
        EXPECT_EQ(item->heightConstraintWebview(), height) << index;
        EXPECT_TRUE(header->showHideButton()->isChecked()) << index;
        EXPECT_FALSE(header->topHorizontalSeperator()->isHidden()) << index;
    }
    // A second press closes it again (here the accessible toggle).
    HeaderViewController* header = headerOf(first);
    operate(header->showHideButton(), AccessibleActions::toggle());
    EXPECT_EQ(first->stackItemContainer()->state, StackItemContainer::DisclosureState::closed);
    EXPECT_EQ(first->heightConstraint(), 0);
    EXPECT_FALSE(header->showHideButton()->isChecked());
    EXPECT_TRUE(header->topHorizontalSeperator()->isHidden());
    // The constraint is 0 as soon as the item is closed, but the view's maximum height reaches 0
    // only at the end of the animation, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return !first->isAnimating(); }));
    EXPECT_EQ(first->view()->maximumHeight(), 0);

    // Switching to a form closes every open item.
    help->supportSegmentControl()->setCurrentIndex(HelpViewController::SupportTicket);
    // Item 0 has just been closed by hand, while items 1, 2 and 3 are still open, so the loop
    // below does test that the switch closes them.
    EXPECT_EQ(help->tabView()->currentIndex(), HelpViewController::SupportTicket);
    for (FormViewController* item : help->helpItems()) {
        EXPECT_EQ(item->stackItemContainer()->state, StackItemContainer::DisclosureState::closed);
    }
}

// Tab round each page of the screen as a keyboard user does: every stop can be seen whole, is named
// for a screen reader and is drawn differently while it has the keyboard's focus; a closed answer is
// no stop, an open one is.
TEST_F(HelpScreenTest, EveryStopOfEveryPageIsOnScreenNamedAndShowsWhereTheKeyboardIs) {
    // Eight questions are more than the small window set below can show, so some stops can be seen
    // whole only if the page scrolls to them.
    QList<Help> articles;
    for (qint16 id = 1; id <= 8; ++id) {
        articles.append(article(id, id, QStringLiteral("Question number %1").arg(id),
                                QStringLiteral("<p>Answer number %1</p>").arg(id)));
    }
    DataBaseManagar::shared().saveHelpContents(articles);
    markSignedIn(false, std::nullopt); // the forms show their e-mail rows
    showScreen();
    ASSERT_TRUE(waitUntil([&] {
        const auto items = help->helpItems();
        return items.size() == 8 && std::all_of(items.begin(), items.end(),
                                                [](FormViewController* item) { return item->isLoaded(); });
    }));
    QWidget* window = help->view()->window();
    window->resize(760, 520); // the questions do not all fit: the page scrolls to the keyboard
    // Qt gives the keyboard focus to a widget only in the active window, so the round below needs
    // this one to be active first.
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    SegmentedControl* segments = help->supportSegmentControl();
    // The seventh of eight questions, far down the list, so its opened answer has to be scrolled
    // to as well.
    FormViewController* opened = help->helpItems()[6];

    // A state is entered from the one before it, so their order matters: the second opens an
    // answer on the page that the first chose, and the third relies on leaving that page to close
    // it again. The lists are functions because they are asked for after the state has been
    // entered.
    struct State {
        const char* name;
        std::function<void()> enter;
        // Controls that must be stops, and controls that must not.
        std::function<QList<QWidget*>()> stops;
        std::function<QList<QWidget*>()> noStops;
    };
    const auto questions = [this] {
        QList<QWidget*> buttons;
        for (FormViewController* item : help->helpItems()) {
            buttons.append(headerOf(item)->showHideButton());
        }
        return buttons;
    };
    const auto answers = [this] {
        QList<QWidget*> views;
        for (FormViewController* item : help->helpItems()) {
            views.append(item->webview());
        }
        return views;
    };
    const State states[] = {
        {"questions, all closed", [&] { segments->pressSegment(HelpViewController::QuestionsAndAnswers); },
         [&] { return QList<QWidget*>{segments} + questions(); }, answers},
        {"questions, one answer open",
         [&] {
             headerOf(opened)->showHideButton()->click();
             // An assertion in a lambda returns from the lambda alone. The loop wraps the call in
             // ASSERT_NO_FATAL_FAILURE so that a failure here ends the test as well.
             ASSERT_TRUE(waitUntil([&] { return !opened->isAnimating(); }));
         },
         [&] {
             return QList<QWidget*>{segments, opened->webview()} + questions();
         },
         [&] {
             // All answers but the opened one: seven of the eight must be passed over by Tab.
             QList<QWidget*> closed = answers();
             closed.removeAll(opened->webview());
             return closed;
         }},
        {"support ticket", [&] { segments->pressSegment(HelpViewController::SupportTicket); },
         [&] {
             return QList<QWidget*>{segments, help->emailTextField(), help->textViewSupport(),
                                    help->buttonSupport()};
         },
         [&] { return questions() + answers(); }},
        {"feedback", [&] { segments->pressSegment(HelpViewController::Feedback); },
         [&] {
             // On this page the questions, the answers and the ticket's text view are all hidden,
             // and none of them may take the keyboard.
             return QList<QWidget*>{segments, help->emailFeedbackTextField(), help->textViewFeedback(),
                                    help->buttonFeedback()};
         },
         [&] { return questions() + answers() + QList<QWidget*>{help->textViewSupport()}; }},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        ASSERT_NO_FATAL_FAILURE(state.enter());
        ASSERT_TRUE(TestSupport::processQueuedWork()); // the page laid out anew
        // The keyboard brings the focus to the segments.
        segments->clearFocus();
        // Qt sends no focus event to a widget that already has the focus. Clearing it first makes
        // this a real arrival by Tab even when the segments held the keyboard after the press.
        segments->setFocus(Qt::TabFocusReason);
        const QList<FocusMarks::Stop> stops = FocusMarks::tabRound();
        QList<QWidget*> reached;
        for (const FocusMarks::Stop& stop : stops) {
            reached.append(stop.control);
        }
        // A stop that is in neither list does not fail here, but it still has to pass the checks
        // on sight, name and ring in the last loop.
        for (QWidget* control : state.stops()) {
            EXPECT_TRUE(reached.contains(control))
                << FocusMarks::accessibleName(control).toStdString() << " is no stop";
        }
        for (QWidget* control : state.noStops()) {
            EXPECT_FALSE(reached.contains(control))
                << FocusMarks::accessibleName(control).toStdString() << " is a stop out of sight";
        }
        // The keyboard is taken off the last stop before the stops are judged, so none of them has
        // the focus while its ring is asked about.
        QApplication::focusWidget()->clearFocus();
        for (const FocusMarks::Stop& stop : stops) {
            const std::string name = FocusMarks::accessibleName(stop.control).toStdString();
            const std::string kind = stop.control->metaObject()->className();
            EXPECT_TRUE(stop.onScreen) << kind << " " << name << " is a stop that cannot be seen whole";
            EXPECT_FALSE(name.empty()) << kind << " is a stop without a name";
            EXPECT_TRUE(FocusMarks::showedTheRing(stop)) << kind << " " << name << " shows no ring";
        }
    }
}

TEST_F(HelpScreenTest, AnAnswersTitleToolTipShowsItsMarkupAsWrittenAndOpensNothing) {
    // The answer's "title" names a local file (a named pipe that sees any reader) in markup.
    NamedPipeProbe pipe;
    ASSERT_TRUE(pipe.isMade());
    // The text the tool tip must show letter for letter. It is escaped where it goes into the
    // attribute below, since its own quotes and angle brackets would otherwise end the attribute;
    // the HTML parser turns it back into this string.
    const QString markup = "<img src=\"" + pipe.path() + "\">Details";
    DataBaseManagar::shared().saveHelpContents(
        {article(10, 1, "Where is my location?",
                 "<!DOCTYPE html><html><body><p title=\"" + markup.toHtmlEscaped() +
                     "\">Rest here</p></body></html>")});
    showScreen();
    ASSERT_TRUE(waitUntil([&] { return help->helpItems().size() == 1 && help->helpItems()[0]->isLoaded(); }));
    FormViewController* item = help->helpItems()[0];
    // A closed item has a height of 0, so there would be no word to rest the pointer on. The wait
    // that follows lets the text reach its final place.
    headerOf(item)->showHideButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !item->isAnimating(); }));
    EXPECT_EQ(ToolTipProbe::restOn(*item->webview(), "Rest"), markup);
    EXPECT_EQ(pipe.readerOpens(), 0);
    // Qt shows one tool tip for the whole application, so it is taken down here instead of being
    // left for the next test.
    QToolTip::hideText();
}

TEST_F(HelpScreenTest, AnItemOpenedBeforeItsAnswerIsLaidOutOpensToNothingUntilItIsOpenedAgain) {
    // The item is made on its own, outside the help screen, so that it can be toggled before any
    // window shows it and before its answer is loaded.
    auto* item = Storyboard::main().instantiate<FormViewController>("FormViewController");
    ASSERT_NE(item, nullptr);
    item->titleStr = GatedText::name(u"Where is my location?");
    item->descriptionHTML = GatedText::markup(u"<!DOCTYPE html><html><p>Here.</p>");
    item->setDislcosureState(StackItemContainer::DisclosureState::closed);
    StackItemContainer* container = item->stackItemContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->header->viewController()->title(), "Form Header Title");
    // The container does open, but with no answer loaded the height stays 0. The 90 that the
    // title's "location" stands for is taken only by a later opening.
    container->toggle();
    EXPECT_EQ(item->heightConstraint(), 0);

    showInMainWindow(item);
    ASSERT_TRUE(waitUntil([&] { return item->isLoaded(); }));
    // The item still counts as open from the toggle made before it was shown, so the first toggle
    // closes it and the second opens it, this time with the answer loaded.
    container->toggle();
    container->toggle();
    EXPECT_EQ(item->heightConstraint(), 90);
}

// Each answer is laid out once, at its width, when its item first opens: not while it is closed, not
// when the screen appears again, nor when the item opens again. A long answer scrolls, its lines
// ending beside the scroll bar.
TEST_F(HelpScreenTest, EachAnswerIsLaidOutOnceAcrossAppearancesOfTheScreen) {
    // The sentence has 39 characters and is repeated 60 times, 2340 in all, far more than fits in
    // the 90 pixels that the first title opens to, so the scroll bar has to appear.
    const QString answer = "<!DOCTYPE html><html><body><p>" +
                           QStringLiteral("Pick a country or a city in Locations. ").repeated(60) +
                           "</p></body></html>";
    DataBaseManagar::shared().saveHelpContents(
        {article(10, 1, "Where is my location?", answer), article(20, 2, "Which protocol?", answer)});
    showScreen();
    ASSERT_TRUE(waitUntil([&] {
        const auto items = help->helpItems();
        return items.size() == 2 && items[0]->isLoaded() && items[1]->isLoaded();
    }));
    FormViewController* first = help->helpItems()[0];
    // The counters start after both answers have loaded, so what they count is layout done from
    // here on. The 0 below shows that a loaded but closed answer has not been laid out.
    const LayoutCount firstCount(*first->webview()->document());
    const LayoutCount secondCount(*help->helpItems()[1]->webview()->document());
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(firstCount.layouts(), 0);

    // The click toggles, so this opens the item only when it is closed. Grabbing the view paints
    // it, which brings about any layout put off until painting. The viewport's width leaves out
    // the scroll bar, so an equal text width means that no line runs beneath the bar.
    const auto open = [&] {
        headerOf(first)->showHideButton()->click();
        EXPECT_TRUE(waitUntil([&] { return !first->isAnimating(); }));
        first->view()->grab();
        EXPECT_TRUE(first->webview()->verticalScrollBar()->isVisible());
        EXPECT_EQ(first->webview()->textWidth(), first->webview()->viewport()->width());
    };
    open();
    EXPECT_EQ(firstCount.layouts(), 1);
    EXPECT_TRUE(first->webview()->toPlainText().startsWith("Pick a country"));

    // The screen goes (the item closes) and comes again.
    help->view()->hide();
    EXPECT_EQ(first->stackItemContainer()->state, StackItemContainer::DisclosureState::closed);
    help->view()->show();
    // Each appearance of the screen asks for the article list once, so the second request shows
    // that the refresh has run again. The queued work is then processed before the layouts are
    // counted, as a rebuilt answer would be laid out anew.
    ASSERT_TRUE(waitUntil([&] { return sent("applications/help-content/list").size() == 2; }));
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(firstCount.layouts(), 1);
    open();
    EXPECT_EQ(firstCount.layouts(), 1);
    // The second item is never opened in this test, so its answer is never laid out, although it
    // was loaded and the screen appeared twice.
    EXPECT_EQ(secondCount.layouts(), 0);
}

TEST_F(HelpScreenTest, TheScreenRefreshesTheArticlesWhenItAppears) {
    showScreen();
    ASSERT_TRUE(waitUntil([&] { return !sent("applications/help-content/list").isEmpty(); }));
    EXPECT_EQ(help->helpTitle()->text(), "Help and Support");
    // The device type and the locale travel in the body of the list request, where devserver's log
    // keeps them under "body".
    const QJsonObject body = sent("applications/help-content/list").first().value("body").toObject();
    EXPECT_EQ(body.value("sDeviceType"), "mac");
    EXPECT_EQ(body.value("sLocale"), "en");
}

TEST_F(HelpScreenTest, EachFormChecksItsInputBeforeSendingAnything) {
    struct Case {
        const char* name;
        bool feedback;
        bool signedIn;
        std::optional<qint64> clientId;
        QString text;
        QString email;
        QString title;
        QString message;
    };
    // The client id decides the first check, not the sign-in flag: the third case is signed in and
    // is still told to log in. The text comes next, and one made of blanks and line breaks counts
    // as empty. A missing address and a malformed one get different messages.
    const Case cases[] = {
        {"ticket, signed out, no client id", false, false, std::nullopt, "Help", "a@b.co", "Login",
         "Please Login first."},
        {"feedback, signed out, no client id", true, false, std::nullopt, "Nice", "a@b.co", "Login",
         "Please Login first."},
        {"ticket, signed in without a client id", false, true, std::nullopt, "Help", "", "Login",
         "Please Login first."},
        {"ticket of blanks", false, true, 4242, "  \n\t \n", "", "Error", "Please provide message."},
        {"empty feedback", true, true, 4242, "", "", "Error", "Please provide feedback."},
        {"ticket, signed out, bad e-mail", false, false, 4242, "Help", "not-an-address", "Error",
         "Please enter valid email"},
        {"feedback, signed out, no e-mail", true, false, 4242, "Nice", "", "Error", "Please enter email"},
    };
    showScreen();
    for (const Case& c : cases) {
        markSignedIn(c.signedIn, c.clientId);
        QPlainTextEdit* text = c.feedback ? help->textViewFeedback() : help->textViewSupport();
        TRTextField* email = c.feedback ? help->emailFeedbackTextField() : help->emailTextField();
        QPushButton* button = c.feedback ? help->buttonFeedback() : help->buttonSupport();
        text->setPlainText(c.text);
        email->setStringValue(c.email);
        // The submit methods are called directly with their button, so the page need not be
        // switched to the form under test.
        c.feedback ? help->submitFeedback(button) : help->submitTicket(button);
        EXPECT_EQ(waitForAlert(), std::make_pair(c.title, c.message)) << c.name;
        EXPECT_TRUE(button->isEnabled()) << c.name;
        EXPECT_TRUE(overlayIsDown(help)) << c.name;
        // Needed between cases: waitForAlert takes whatever alert is up, and one left over would
        // be read as the next case's answer.
        ASSERT_TRUE(closeAlerts());
    }
    EXPECT_TRUE(sent("tickets/ticket").isEmpty());
    EXPECT_TRUE(sent("applications/feedback").isEmpty());
}

TEST_F(HelpScreenTest, ATicketCarriesTheTextAndForASignedOutUserTheAddress) {
    struct Case {
        const char* name;
        bool signedIn;
        QString expectedBody;
    };
    // The signed-out body is the address, a space, a colon, a space and then the text untrimmed.
    // The typed text starts with two blanks of its own, which makes three after the colon.
    const Case cases[] = {
        {"signed in: the text as typed", true, "  My tunnel drops.\n"},
        {"signed out: address, separator, text", false, "me@example.com :   My tunnel drops.\n"},
    };
    showScreen();
    Recorder recorder;
    for (const Case& c : cases) {
        markSignedIn(c.signedIn, 4242);
        help->supportSegmentControl()->setCurrentIndex(HelpViewController::SupportTicket);
        help->emailTextField()->setStringValue("me@example.com");
        help->textViewSupport()->setPlainText("  My tunnel drops.\n");
        help->textViewFeedback()->setPlainText("Draft feedback");
        // Both cases write to the same log, so each checks that its own click added exactly one
        // entry.
        const int before = sent("tickets/ticket").size();
        help->buttonSupport()->click();
        EXPECT_FALSE(help->buttonSupport()->isEnabled()) << c.name;
        help->buttonSupport()->click(); // disabled: no second request
        EXPECT_EQ(waitForAlert(),
                  std::make_pair(QString("Thank You"),
                                 QString("Your ticket has been created. We will get back to you soon.")))
            << c.name;
        const QList<QJsonObject> tickets = sent("tickets/ticket");
        ASSERT_EQ(tickets.size(), before + 1) << c.name;
        const QJsonObject body = tickets.last().value("body").toObject();
        EXPECT_EQ(body.value("sBody").toString(), c.expectedBody) << c.name;
        EXPECT_EQ(body.value("iClientId").toInteger(), 4242) << c.name;
        // SetUp cleared the token, so a token in the body was fetched through the gate during this
        // test.
        EXPECT_FALSE(body.value("sToken").toString().isEmpty()) << c.name;
        EXPECT_EQ(body.value("sDeviceType"), "mac") << c.name;
        EXPECT_EQ(body.value("sLocale"), "en") << c.name;
        EXPECT_EQ(tickets.last().value("signatureValid"), true) << c.name;
        // A successful ticket empties both texts and the ticket's address.
        EXPECT_TRUE(help->textViewSupport()->toPlainText().isEmpty()) << c.name;
        EXPECT_TRUE(help->textViewFeedback()->toPlainText().isEmpty()) << c.name;
        EXPECT_TRUE(help->emailTextField()->stringValue().isEmpty()) << c.name;
        EXPECT_TRUE(help->buttonSupport()->isEnabled()) << c.name;
        // The button is usable again by the time the alert is up, but the overlay may still be
        // going, so it is waited for.
        EXPECT_TRUE(waitUntil([&] { return overlayIsDown(help); })) << c.name;
        ASSERT_TRUE(closeAlerts());
    }
    int tracked = 0;
    for (const auto& event : recorder.sent) {
        tracked += event.event == "VPNApp_SupportTicket" ? 1 : 0;
    }
    // One event for each of the two tickets; the click on the disabled button must not be tracked
    // either.
    EXPECT_EQ(tracked, 2);
}

TEST_F(HelpScreenTest, FeedbackIsSentAsAMessageWithoutARating) {
    markSignedIn(false, 4242);
    showScreen();
    Recorder recorder;
    help->supportSegmentControl()->setCurrentIndex(HelpViewController::Feedback);
    help->emailFeedbackTextField()->setStringValue("me@example.com");
    help->textViewFeedback()->setPlainText("Fast servers");
    help->buttonFeedback()->click();
    EXPECT_EQ(waitForAlert(), std::make_pair(QString("Thank You"), QString("Thank you for your feedback.")));
    const QList<QJsonObject> feedback = sent("applications/feedback");
    ASSERT_EQ(feedback.size(), 1);
    const QJsonObject body = feedback.first().value("body").toObject();
    // The same address and separator as a signed-out user's ticket, joined into the one message
    // field.
    EXPECT_EQ(body.value("sMessage").toString(), "me@example.com : Fast servers");
    EXPECT_FALSE(body.contains("iRating"));
    EXPECT_EQ(body.value("iClientId").toInteger(), 4242);
    EXPECT_TRUE(help->emailFeedbackTextField()->stringValue().isEmpty());
    // The event must be the only one recorded since the recorder was made, so an additional one
    // would fail here too. The assertion also keeps first() from being called on an empty list.
    ASSERT_EQ(recorder.sent.size(), 1);
    EXPECT_EQ(recorder.sent.first().event, "VPNApp_Feedback");
}

TEST_F(HelpScreenTest, ARefusedRequestSaysSomethingWentWrongAndKeepsTheTexts) {
    // Devserver still answers, but with a refusal. That is why an alert is expected here and none
    // in the test of failed and unanswered requests.
    ASSERT_TRUE(devserver.control({{"account", QJsonObject{{"supportCode", 5}}}}));
    markSignedIn(true, 4242);
    showScreen();
    help->textViewSupport()->setPlainText("Ticket text");
    help->textViewFeedback()->setPlainText("Feedback text");
    help->buttonSupport()->click();
    EXPECT_EQ(waitForAlert(),
              std::make_pair(QString("Error"), QString("Something went wrong. Please try again")));
    // Success would empty both texts. After a refusal both stay, so the user can send again
    // without retyping, and a draft in the other form is not lost.
    EXPECT_EQ(help->textViewSupport()->toPlainText(), "Ticket text");
    EXPECT_EQ(help->textViewFeedback()->toPlainText(), "Feedback text");
    EXPECT_TRUE(help->buttonSupport()->isEnabled());
}

TEST_F(HelpScreenTest, AFailedOrUnansweredRequestTakesTheOverlayDownWithoutASheet) {
    markSignedIn(true, 4242);
    showScreen();
    // The screen's refresh of the articles has fetched a token.
    ASSERT_TRUE(waitUntil([&] { return !sent("applications/help-content/list").isEmpty(); }));
    // No token ever comes: the attempt gives up after its time-out.
    help->setAccessTokenGate([](std::function<void()>) {});
    // The gate set just above never calls its continuation, so the request stays waiting for a
    // token and is never sent.
    help->textViewFeedback()->setPlainText("Anyone there?");
    help->buttonFeedback()->click();
    EXPECT_FALSE(overlayIsDown(help));
    EXPECT_FALSE(help->buttonFeedback()->isEnabled());
    // Moving the manual clock by the whole time-out ends the attempt at once, without the test
    // waiting in real time.
    clock.advance(RequestAttempt::defaultTimeoutMs);
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(help); }));
    EXPECT_TRUE(help->buttonFeedback()->isEnabled());

    // The back end is down: the transport's failure ends the attempt.
    help->setAccessTokenGate(RequestAttempt::applicationGate());
    // The token fetched by the screen's refresh is still held, so the next attempt passes the gate
    // and fails in the transport. The feedback text has also outlived the time-out, so this click
    // gets past the check for empty input.
    ASSERT_TRUE(takeDevServerDown(devserver));
    help->buttonFeedback()->click();
    EXPECT_TRUE(waitUntil([&] { return help->buttonFeedback()->isEnabled(); }));
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(help); }));
    EXPECT_FALSE(alertIsUp());
}

// The request was the signed-out account's: its reply is dropped unread, so the sign-out itself
// takes the overlay down and gives the form back at once, without what the account wrote.
TEST_F(HelpScreenTest, ASignOutWhileTheReplyIsHeldGivesTheFormBackAtOnceWithoutItsText) {
    // Pointers to the getters let one loop run both forms, and they are called on whichever screen
    // the current round has made.
    struct Case {
        const char* name;
        const char* path;
        HintTextView* (HelpViewController::*text)() const;
        TRButton* (HelpViewController::*button)() const;
    };
    const Case cases[] = {
        {"ticket", "tickets/ticket", &HelpViewController::textViewSupport,
         &HelpViewController::buttonSupport},
        {"feedback", "applications/feedback", &HelpViewController::textViewFeedback,
         &HelpViewController::buttonFeedback},
    };
    for (const Case& c : cases) {
        // The round before leaves replies delayed by 3000 ms, so the delay is taken off again
        // before the new screen loads its articles.
        ASSERT_TRUE(devserver.control({{"primary", QJsonObject{{"delayMs", 0}}}})) << c.name;
        markSignedIn(true, 4242);
        showScreen();
        ASSERT_TRUE(waitUntil([&] { return !sent("applications/help-content/list").isEmpty(); })) << c.name;
        // From now on every reply is held a while.
        ASSERT_TRUE(devserver.control({{"primary", QJsonObject{{"delayMs", 3000}}}})) << c.name;
        const int before = static_cast<int>(sent(c.path).size());
        (help->*c.text)()->setPlainText("What the signed-out account wrote");
        (help->*c.button)()->click();
        // Signing out before devserver has logged the request would test something else: the
        // request has to have arrived, with its reply held back.
        ASSERT_TRUE(waitUntil([&] { return sent(c.path).size() > before; })) << c.name;
        ASSERT_FALSE(overlayIsDown(help)) << c.name;

        program().delegate->logoutUserFromApplication();
        // Checked without a wait, since the button has to be usable as soon as the sign-out
        // returns. The overlay is given time to go.
        EXPECT_TRUE((help->*c.button)()->isEnabled()) << c.name;
        EXPECT_TRUE(waitUntil([&] { return overlayIsDown(help); })) << c.name;
        // A call still in flight proves that the overlay went down because of the sign-out and not
        // because the reply had come.
        EXPECT_GT(HttpRequestManager::callsInFlight(), 0) << c.name << ": the overlay waited for the reply";
        EXPECT_TRUE(help->textViewSupport()->toPlainText().isEmpty()) << c.name;
        EXPECT_TRUE(help->textViewFeedback()->toPlainText().isEmpty()) << c.name;

        // The held reply comes and is dropped: no sheet, nothing shown again.
        ASSERT_TRUE(waitUntil([] { return HttpRequestManager::callsInFlight() == 0; })) << c.name;
        // Work queued by the late reply has to run before the checks below, or a sheet that it put
        // up would be missed.
        ASSERT_TRUE(TestSupport::processQueuedWork()) << c.name;
        EXPECT_FALSE(alertIsUp()) << c.name;
        EXPECT_TRUE(overlayIsDown(help)) << c.name;
    }
}

// A keyboard user sends a form with Space on its button: whatever ends the request (a refusal of
// the input, the back end's answer or its silence), the keyboard is back on the button afterwards,
// the alert answered with the keyboard too.
TEST_F(HelpScreenTest, AfterARequestTheKeyboardIsBackOnItsButton) {
    // The cases cover three endings: input refused before anything is sent, a reply with its
    // alert, and a time-out that shows no alert.
    struct Case {
        const char* name;
        QString text;
        bool answered; // false: no token ever comes, and the attempt times out
        QString alert; // the alert's title; empty: none
    };
    const Case cases[] = {
        {"no text", "", true, "Error"},
        {"sent and answered", "Fast servers", true, "Thank You"},
        {"no answer", "Anyone there?", false, ""},
    };
    // With a client id and the sign-in flag set, neither the login check nor the address check can
    // stop the form, so the text and the gate alone decide how a case ends.
    markSignedIn(true, 4242);
    showScreen();
    ASSERT_TRUE(waitUntil([&] { return !sent("applications/help-content/list").isEmpty(); }));
    QWidget* window = help->view()->window();
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    help->supportSegmentControl()->setCurrentIndex(HelpViewController::Feedback);
    QPushButton* button = help->buttonFeedback();
    for (const Case& c : cases) {
        help->setAccessTokenGate(c.answered ? RequestAttempt::applicationGate()
                                            : [](std::function<void()>) {});
        help->textViewFeedback()->setPlainText(c.text);
        ASSERT_TRUE(pressWithTheKeyboard(button)) << c.name;
        if (!c.answered) {
            EXPECT_FALSE(overlayIsDown(help)) << c.name;
            clock.advance(RequestAttempt::defaultTimeoutMs);
        }
        if (!c.alert.isEmpty()) {
            EXPECT_EQ(waitForAlert().first, c.alert) << c.name;
            ASSERT_TRUE(answerAlertWithTheKeyboard(window)) << c.name;
        }
        EXPECT_TRUE(waitUntil([&] { return overlayIsDown(help); })) << c.name;
        // The button is disabled while a request runs, and Qt takes the focus off a widget that is
        // disabled. The screen therefore has to hand it back, which may happen a little after the
        // overlay is gone.
        EXPECT_TRUE(waitUntil([&] { return button->hasFocus(); }))
            << c.name << ": the keyboard is on "
            << FocusMarks::accessibleName(QApplication::focusWidget()).toStdString();
    }
}

// Return on a form's focused button sends it once, as Space does.
TEST_F(HelpScreenTest, ReturnOnEachFormsFocusedButtonSendsItOnce) {
    markSignedIn(true, 4242);
    showScreen();
    QWidget* window = help->view()->window();
    // The fill function writes the form's text and returns its button, so the text is in place
    // before Return is pressed.
    struct Case {
        const char* name;
        int segment;
        std::function<QPushButton*()> fill;
        QString path;
    };
    const Case cases[] = {
        {"ticket", HelpViewController::SupportTicket,
         [&] {
             help->textViewSupport()->setPlainText("My tunnel drops.");
             return help->buttonSupport();
         },
         "tickets/ticket"},
        {"feedback", HelpViewController::Feedback,
         [&] {
             help->textViewFeedback()->setPlainText("Fast servers");
             return help->buttonFeedback();
         },
         "applications/feedback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window active, as the window manager leaves it once an alert is gone.
        window->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
        help->supportSegmentControl()->setCurrentIndex(c.segment);
        ASSERT_TRUE(pressWithTheKeyboard(c.fill(), Qt::Key_Return));
        EXPECT_EQ(waitForAlert().first, QStringLiteral("Thank You"));
        ASSERT_TRUE(closeAlerts());
        EXPECT_TRUE(waitUntil([&] { return overlayIsDown(help); }));
        ASSERT_TRUE(devserver.logSentinel());
        // Exactly one entry: a second request from the same key press would make it two.
        EXPECT_EQ(sent(c.path).size(), 1);
    }
}

TEST_F(HelpScreenTest, TheEmailRowsFollowTheSignInState) {
    showScreen();
    struct Case {
        bool signedIn;
        int segment;
        QFrame* (HelpViewController::*row)() const;
    };
    // Each form is visited signed in and then signed out, so a row that was hidden has to come
    // back at its full height.
    const Case cases[] = {
        {true, HelpViewController::Feedback, &HelpViewController::emailFeedbackContainer},
        {false, HelpViewController::Feedback, &HelpViewController::emailFeedbackContainer},
        {true, HelpViewController::SupportTicket, &HelpViewController::emailContainer},
        {false, HelpViewController::SupportTicket, &HelpViewController::emailContainer},
    };
    for (const Case& c : cases) {
        markSignedIn(c.signedIn, 4242);
        // Two cases in a row use the same segment, and choosing the segment that is already
        // current would change nothing. Going by way of the questions makes it a real switch, on
        // which the row follows the new sign-in state.
        help->supportSegmentControl()->setCurrentIndex(HelpViewController::QuestionsAndAnswers);
        help->supportSegmentControl()->setCurrentIndex(c.segment);
        EXPECT_EQ(help->tabView()->currentIndex(), c.segment);
        QFrame* row = (help->*c.row)();
        EXPECT_EQ(row->isHidden(), c.signedIn) << c.segment;
        // A hidden row also has a maximum height of 0, and a visible one gets emailRowHeight, so
        // the two settings have to change together.
        EXPECT_EQ(row->maximumHeight(), c.signedIn ? 0 : HelpViewController::emailRowHeight) << c.segment;
    }
}

TEST_F(HelpScreenTest, EachFormShowsItsOwnGreyHintUntilTheUserWritesAndNamesItsControls) {
    showScreen();
    struct Case {
        int segment;
        HintTextView* (HelpViewController::*text)() const;
        TRButton* (HelpViewController::*button)() const;
        const char* hint;
        const char* buttonName;
    };
    const Case cases[] = {
        {HelpViewController::SupportTicket, &HelpViewController::textViewSupport,
         &HelpViewController::buttonSupport, "Please describe the issue you are facing", "Submit ticket"},
        {HelpViewController::Feedback, &HelpViewController::textViewFeedback,
         &HelpViewController::buttonFeedback, "Please give your valuable feedback", "Submit feedback"},
    };
    for (const Case& c : cases) {
        help->supportSegmentControl()->setCurrentIndex(c.segment);
        HintTextView* text = (help->*c.text)();
        EXPECT_EQ(text->placeHolderTitleString(), c.hint);
        // The hint doubles as the text view's accessible name, so a screen reader still has a name
        // for the field once the hint is no longer drawn.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(text)->text(QAccessible::Name), c.hint);
        EXPECT_TRUE(text->showsHint()) << c.hint;
        text->setFocus();
        ASSERT_TRUE(waitUntil([&] { return text->hasFocus(); })) << c.hint;
        // The focus alone removes the hint, even though the text is still empty.
        EXPECT_FALSE(text->showsHint()) << c.hint;
        text->clearFocus();
        // Without the focus, a single blank is enough to keep the hint away: it depends on whether
        // there is any text at all, not on whether the text would pass the form's check.
        text->setPlainText(" ");
        EXPECT_FALSE(text->showsHint()) << c.hint;
        text->clear();
        EXPECT_EQ(QAccessible::queryAccessibleInterface((help->*c.button)())->text(QAccessible::Name),
                  c.buttonName);
    }
}

} // namespace
