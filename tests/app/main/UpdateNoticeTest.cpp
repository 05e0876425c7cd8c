// The update notice: the check's states (none, optional, mandatory) as devserver's global
// configuration puts them, the week rule at its boundaries, the sheet with its HTML (nothing
// loaded), its Quit and Upgrade buttons and the keyboard's stops; and the start-page sheet's flags,
// codes and address.
#include "app/UpdateNotice.h"

#include "DelegateTestSupport.h"
#include "DevServerProcess.h"
#include "FocusMarks.h"
#include "LayoutCount.h"
#include "MeasuredMarkup.h"
#include "NamedPipeProbe.h"
#include "TestSupport.h"
#include "ToolTipProbe.h"
#include "api/GlobalConfig.h"
#include "api/GlobalConfigEntity.h"
#include "api/Service.h"
#include "api/StaticConfigFetch.h"
#include "app/AppDelegate.h"
#include "app/main/MainContentScenes.h"
#include "app/main/StartPagePopupController.h"
#include "app/main/UpdateAlertController.h"
#include "app/shell/ShellScenes.h"
#include "app/shell/TarvoWindowController.h"
#include "platform/Clock.h"
#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"
#include "ui/OfflineHtmlView.h"
#include "ui/SheetPresenter.h"
#include "ui/TRButton.h"
#include "ui/WebLink.h"
#include "vpn/AppManager.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The text carries no zone, so fromString reads it as local time. setTimeSpec then keeps the
// digits and relabels them as UTC: "2026-06-01T12:00:00" is noon UTC on a machine in any zone.
// Converting with toUTC would instead shift the hour by the machine's offset, and the stored dates
// compared below would differ from place to place.
QDateTime utc(const char* text) {
    QDateTime time = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    time.setTimeSpec(Qt::UTC);
    return time;
}

// The delegate is started once for the suite, while each test gets default configuration, a fresh
// recording window and an empty list of opened addresses. Tests of the check's decisions read the
// recorder; tests of the sheet itself put a real window in the delegate through realWindow.
class UpdateNoticeTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        registerShellScenes();
        registerMainContentScenes();
        DelegateTestSupport::start();
    }
    static void TearDownTestSuite() {
        // The opener set in SetUp captures a fixture object, which is gone by now, so it is
        // replaced before the delegate stops.
        WebLink::setOpener({});
        DelegateTestSupport::stop();
    }

    void SetUp() override {
        GlobalConfig::resetToDefaults();
        recorder = DelegateTestSupport::freshWindow();
        opened.clear();
        // Addresses are recorded instead of being handed to a browser. Returning true reports the
        // address as opened.
        WebLink::setOpener([this](const QUrl& address) {
            opened.append(address.toString());
            return true;
        });
    }

    // A pending notice as the back end describes it.
    static void pending(std::optional<bool> mandatory, const QString& html = QStringLiteral("<p>New!</p>")) {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.set(DefaultsKeys::isForceUpdate.name(), true);
        // With no value the flag's key is left as it is, not removed, so a caller that needs it
        // absent has to remove it itself.
        if (mandatory) {
            defaults.set(DefaultsKeys::isForceUpdateMandatory.name(), *mandatory);
        }
        defaults.set(DefaultsKeys::forceUpdateHtml.name(), html);
    }

    // The real main window with its sheets, on the offscreen screen.
    TarvoWindowController* realWindow() {
        auto* controller = new TarvoWindowController();
        // The loading step is called by hand, before the delegate gets the controller and before
        // the window is shown.
        controller->windowDidLoad();
        DelegateTestSupport::delegate()->setTarvoWindowController(controller);
        controller->showWindow();
        return controller;
    }

    // Replaced by SetUp for each test and not deleted here. Its sheets list gains one entry, with
    // kind, title, message and options, for each notice a check asks to show.
    RecordingWindowController* recorder = nullptr;
    // What WebLink was asked to open in the current test, in order, as text.
    QStringList opened;
};

// The steps share one set of defaults, and each changes just what is needed to leave a single
// reason for showing nothing. Their order therefore matters: a later step relies on the values an
// earlier one stored.
TEST_F(UpdateNoticeTest, TheCheckShowsNothingUnlessAnUpdateIsPendingWithItsMandatoryFlag) {
    ManualClock clock(utc("2026-06-01T12:00:00"));
    UserDefaults& defaults = UserDefaults::standard();
    // Runs before the test has written any of the three update keys.
    UpdateNotice(clock).check();
    defaults.set(DefaultsKeys::isForceUpdate.name(), false);
    // The mandatory flag and the HTML are both present here, so the false pending flag alone must
    // hold the notice back.
    defaults.set(DefaultsKeys::isForceUpdateMandatory.name(), true);
    defaults.set(DefaultsKeys::forceUpdateHtml.name(), QStringLiteral("<p>x</p>"));
    UpdateNotice(clock).check();
    // Pending, but the mandatory flag is not stored: no notice at all.
    defaults.set(DefaultsKeys::isForceUpdate.name(), true);
    // The HTML stored above is still there, which leaves the absent flag as the one obstacle.
    defaults.remove(DefaultsKeys::isForceUpdateMandatory.name());
    UpdateNotice(clock).check();
    // A text that is not a Boolean does not count as pending.
    defaults.set(DefaultsKeys::isForceUpdate.name(), QStringLiteral("true"));
    // The flag is put back, so that the pending value's type, text instead of a Boolean, is what
    // stops the notice.
    defaults.set(DefaultsKeys::isForceUpdateMandatory.name(), true);
    UpdateNotice(clock).check();
    // One look covers the four checks above. The absent date key shows that none of them started
    // the week's wait either.
    EXPECT_TRUE(recorder->sheets.isEmpty());
    EXPECT_FALSE(defaults.contains(UpdateNotice::nextDateKey));

    // Mandatory: every check, with the quit option; no reminder date.
    pending(true);
    UpdateNotice(clock).check();
    // The clock has not moved between the two checks, so two sheets mean that a mandatory notice
    // has no waiting period.
    UpdateNotice(clock).check();
    ASSERT_EQ(recorder->sheets.size(), 2);
    const auto& sheet = recorder->sheets.at(0);
    EXPECT_EQ(sheet.kind, QStringLiteral("update"));
    EXPECT_EQ(sheet.title, QStringLiteral("Update Available"));
    EXPECT_EQ(sheet.message, QStringLiteral("<p>New!</p>"));
    EXPECT_EQ(sheet.options,
              (QVariantMap{{"primary_button", true}, {"secondary_button", true}, {"quit_enable", true}}));
    EXPECT_FALSE(defaults.contains(UpdateNotice::nextDateKey));

    // Without the HTML text nothing is shown.
    defaults.set(DefaultsKeys::forceUpdateHtml.name(), qint64(3));
    // The number 3 takes the place of the text while both flags still ask for a notice. The count
    // stays at the two sheets recorded above.
    UpdateNotice(clock).check();
    EXPECT_EQ(recorder->sheets.size(), 2);
}

// Each row starts from cleared defaults, sets the clock, runs one check and compares both the
// sheet and the date left in the defaults.
TEST_F(UpdateNoticeTest, AnOptionalNoticeComesBackAfterAWeekInUtc) {
    struct Case {
        const char* now;
        const char* stored; // nothing: the first check
        bool shown;
        const char* nextDate; // stored afterwards
    };
    // The dates are picked to catch wrong formats. 15:04:05 would come out as 03:04:05 on a
    // 12-hour clock. 2024-12-30 lies in the first ISO week of 2025, so a week-based year would
    // give 2025-12-30. In the last row, reading "03:04:05 PM" on 3 June as a date would hide the
    // notice on 1 June; as it counts as unreadable, the notice shows and 8 June is stored.
    const Case cases[] = {
        // The first check stores now + 7 days, 24-hour clock, calendar year.
        {"2026-06-01T15:04:05", nullptr, true, "2026-06-08 15:04:05"},
        {"2024-12-23T10:00:00", nullptr, true, "2024-12-30 10:00:00"},
        {"2025-12-29T23:59:59", nullptr, true, "2026-01-05 23:59:59"},
        {"2026-12-31T00:00:00", nullptr, true, "2027-01-07 00:00:00"},
        // Before the date: nothing; at it and after it: the notice, and the date stays.
        {"2024-12-27T10:00:00", "2024-12-30 10:00:00", false, "2024-12-30 10:00:00"},
        {"2024-12-30T09:59:59", "2024-12-30 10:00:00", false, "2024-12-30 10:00:00"},
        {"2024-12-30T10:00:00", "2024-12-30 10:00:00", true, "2024-12-30 10:00:00"},
        {"2024-12-30T10:00:01", "2024-12-30 10:00:00", true, "2024-12-30 10:00:00"},
        {"2025-03-01T00:00:00", "2024-12-30 10:00:00", true, "2024-12-30 10:00:00"},
        // A date that cannot be read counts as none.
        {"2026-06-01T15:04:05", "2026-13-40 99:00:00", true, "2026-06-08 15:04:05"},
        {"2026-06-01T15:04:05", "2026-06-03 03:04:05 PM", true, "2026-06-08 15:04:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.now) + " / " + (c.stored ? c.stored : "none"));
        // Removes the date left by the previous row, which would otherwise decide this one. It has
        // to come before pending, whose values it would wipe too.
        UserDefaults::standard().removePersistentDomain();
        recorder->sheets.clear();
        pending(false);
        // A null pointer leaves the key absent, which is how a first check is set up.
        if (c.stored) {
            UserDefaults::standard().set(UpdateNotice::nextDateKey, QString::fromLatin1(c.stored));
        }
        ManualClock clock(utc(c.now));
        UpdateNotice(clock).check();
        ASSERT_EQ(recorder->sheets.size(), c.shown ? 1 : 0);
        if (c.shown) {
            // The whole map is compared, so an optional notice must leave out "quit_enable"
            // altogether and not merely set it to false.
            EXPECT_EQ(recorder->sheets.at(0).options,
                      (QVariantMap{{"primary_button", true}, {"secondary_button", true}}));
        }
        // Checked for the hidden rows as well: a check that shows nothing must not push the date
        // further ahead.
        EXPECT_EQ(UserDefaults::standard().string(UpdateNotice::nextDateKey),
                  QString::fromLatin1(c.nextDate));
    }
}

TEST_F(UpdateNoticeTest, DevserverPutsTheProgramInEachState) {
    DevServerProcess devserver;
    ASSERT_TRUE(devserver.start({QStringLiteral("--update-notice"), QStringLiteral("optional")}));
    Service service;
    service.loadService(ServiceId::GlobalConfig);
    StaticConfigFetch fetch(service);
    fetch.setStaticBaseURL(devserver.origin());
    // Fetches the configuration and waits for the callback. The optional tells "no answer yet"
    // from an answer of false, and on a timeout the && stops before the empty optional is read.
    auto fetchConfig = [&] {
        std::optional<bool> used;
        fetch.getGlobalConfig([&](bool value) { used = value; });
        return TestSupport::waitUntil([&] { return used.has_value(); }) && *used;
    };
    ManualClock clock(utc("2026-06-01T12:00:00"));

    struct Case {
        const char* state;
        int sheets;
        bool quit;
    };
    // The order matters, because the defaults are not cleared between states and the clock stands
    // still. The optional notice stores a date a week ahead, 2026-06-08, and the mandatory one
    // must show in spite of it. An optional state placed later would be held back by that date.
    for (const Case& c : {Case{"optional", 1, false}, Case{"mandatory", 1, true}, Case{"none", 0, false}}) {
        SCOPED_TRACE(c.state);
        recorder->sheets.clear();
        ASSERT_TRUE(
            devserver.control({{"config", QJsonObject{{"updateNotice", QString::fromLatin1(c.state)}}}}));
        ASSERT_TRUE(fetchConfig());
        UpdateNotice(clock).check();
        ASSERT_EQ(recorder->sheets.size(), c.sheets);
        if (c.sheets) {
            EXPECT_TRUE(recorder->sheets.at(0).message.contains(QStringLiteral("Tarvo 7.2")));
            // For the optional notice the key is absent, and value() then gives an invalid
            // QVariant whose toBool() is false.
            EXPECT_EQ(recorder->sheets.at(0).options.value(QStringLiteral("quit_enable")).toBool(), c.quit);
        }
    }
    // Read after the state "none", so the download address is in the defaults even while no update
    // is pending.
    EXPECT_EQ(UserDefaults::standard().string(DefaultsKeys::forceUpdateFileUrl.name()),
              devserver.origin() + "/web/download");
    // The start page can be offered, or not.
    EXPECT_FALSE(GlobalConfig::showStartPagePopup());
    // Only the start page's setting is sent here; the expectation above has shown that it was off
    // until now.
    ASSERT_TRUE(devserver.control({{"config", QJsonObject{{"startPagePopup", true}}}}));
    ASSERT_TRUE(fetchConfig());
    EXPECT_TRUE(GlobalConfig::showStartPagePopup());
}

// One sheet object goes through both kinds of notice: first mandatory, with its markup, its
// Upgrade button and its Quit button examined, then optional, to show that the quit behaviour does
// not carry over.
TEST_F(UpdateNoticeTest, TheMandatoryNoticeQuitsWithoutAskingAndLoadsNothing) {
    TarvoWindowController* window = realWindow();
    auto* sheet = qobject_cast<UpdateAlertController*>(window->updateAlertWindow());
    ASSERT_TRUE(sheet);
    int quits = 0;
    // Requests to quit are counted, so the test process goes on after the Quit button is clicked.
    sheet->setTerminateHandler([&] { ++quits; });
    std::optional<int> code;
    // Besides a remote picture, a picture naming a local file (a named pipe that sees any reader).
    NamedPipeProbe pipe;
    ASSERT_TRUE(pipe.isMade());
    const QString html = QStringLiteral("<p>Required</p><script>document.title='x'</script>"
                                        "<img src=\"http://127.0.0.1:9/tracker.png\">") +
                         "<img src=\"" + pipe.path() + "\">";
    window->showUpdateAlert(QStringLiteral("Update Available"),
                            OutsideText::admit(html, OutsideText::Kind::Markup), UpdateNotice::options(true),
                            [&](int returnCode) { code = returnCode; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->isVisible(); }));
    // The view has to be measured before its text and the drawn sheet are examined.
    ASSERT_TRUE(TestSupport::waitUntilMeasured(*sheet->webViewDescription));
    EXPECT_EQ(sheet->lblTitle->stringValue(), QStringLiteral("Update Available"));
    EXPECT_EQ(sheet->findChild<TRTextField*>(QStringLiteral("lblTitle")), sheet->lblTitle);
    EXPECT_EQ(sheet->btnNoThanks->text(), QStringLiteral("Quit"));
    EXPECT_TRUE(sheet->btnUpgrade->isVisible());
    EXPECT_TRUE(sheet->webViewDescription->toPlainText().contains(QStringLiteral("Required")));
    // The script element must go together with its content; dropping just the tags would leave its
    // code as readable text.
    EXPECT_FALSE(sheet->webViewDescription->toPlainText().contains(QStringLiteral("document.title")));
    // The markup shown keeps no picture: neither address is even asked for.
    sheet->grab();
    // Drawing the sheet would make the document ask for any picture it still held. An empty list
    // of refusals means that no request was made at all, not that one was made and turned down.
    EXPECT_TRUE(sheet->webViewDescription->refusedLoads().isEmpty());
    EXPECT_FALSE(sheet->webViewDescription->toHtml().contains(QStringLiteral("tracker.png")));
    EXPECT_FALSE(sheet->webViewDescription->toHtml().contains(pipe.path()));
    EXPECT_EQ(pipe.readerOpens(), 0);

    // Upgrade opens only a web address and leaves the sheet up.
    UserDefaults& defaults = UserDefaults::standard();
    // The addresses are stored while the sheet is already up, so the button has to read the
    // address when it is clicked, not when the sheet is shown.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/x", ""}) {
        defaults.set(DefaultsKeys::forceUpdateFileUrl.name(), QString::fromLatin1(address));
        sheet->btnUpgrade->click();
    }
    EXPECT_TRUE(opened.isEmpty());
    defaults.set(DefaultsKeys::forceUpdateFileUrl.name(), QStringLiteral("https://tarvo.example/download"));
    sheet->btnUpgrade->click();
    // The list holds exactly one entry, so neither the earlier clicks nor this one added another.
    EXPECT_EQ(opened, QStringList{"https://tarvo.example/download"});
    EXPECT_TRUE(sheet->isVisible());

    sheet->btnNoThanks->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(quits, 1);
    // No confirmation sheet came up.
    EXPECT_FALSE(window->customAlertWindow()->isVisible());
    // The window must have no sheet attached once the code has arrived; otherwise the optional
    // notice below could not be told from a leftover.
    EXPECT_EQ(SheetPresenter::forWindow(window->window())->attachedSheet(), nullptr);

    // The same sheet for an optional notice reads "No Thanks" and only closes.
    code.reset();
    window->showUpdateAlert(QStringLiteral("Update Available"),
                            OutsideText::admit(u"<p>Soon</p>", OutsideText::Kind::Markup),
                            UpdateNotice::options(false), [&](int returnCode) { code = returnCode; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->btnNoThanks->text(), QStringLiteral("No Thanks"));
    sheet->btnNoThanks->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, 0);
    // Still the one request from the mandatory notice: "No Thanks" returns the same code 0 but
    // does not ask to quit.
    EXPECT_EQ(quits, 1);
}

// The notice's message is laid out once, at its width, however often the sheet shows it: not again
// to fit the sheet's height, nor when the sheet comes up, nor when the same notice comes again; a
// new message once. A long message scrolls, its lines ending beside the scroll bar.
TEST_F(UpdateNoticeTest, TheMessageIsLaidOutOncePerWidth) {
    TarvoWindowController* window = realWindow();
    auto* sheet = qobject_cast<UpdateAlertController*>(window->updateAlertWindow());
    ASSERT_TRUE(sheet);
    OfflineHtmlView* message = sheet->webViewDescription;
    // Attached before the first message is shown, so that message's own layout is counted too.
    const LayoutCount count(*message->document());
    std::optional<int> code;
    // Shows one notice, checks it and closes it. It returns false on a timeout because the ASSERT
    // macros need a function returning void; the caller wraps the call in ASSERT_TRUE to end the
    // test.
    const auto showAndClose = [&](const QString& html) {
        // Without the reset, the code from the previous round would satisfy the final wait at
        // once.
        code.reset();
        window->showUpdateAlert(QStringLiteral("Update Available"),
                                OutsideText::admit(html, OutsideText::Kind::Markup),
                                UpdateNotice::options(false), [&](int returnCode) { code = returnCode; });
        if (!TestSupport::waitUntil([&] { return sheet->isVisible(); }) ||
            !TestSupport::waitUntilMeasured(*message)) {
            return false;
        }
        sheet->grab();
        EXPECT_TRUE(message->toPlainText().startsWith(QStringLiteral("A newer")));
        // The text keeps room for the scroll bar whether or not it is visible. With a 15-pixel bar
        // and 400 pixels in all, a hidden bar leaves a viewport of 400 and 15 is taken off; a
        // visible one has already narrowed the viewport to 385. The text width is 385 both ways,
        // so the bar's coming or going needs no new layout.
        EXPECT_EQ(message->textWidth(),
                  message->viewport()->width() - (message->verticalScrollBar()->isVisible()
                                                      ? 0
                                                      : message->verticalScrollBar()->sizeHint().width()));
        sheet->btnNoThanks->click();
        return TestSupport::waitUntil([&] { return code.has_value(); });
    };
    // 300 repeats of 24 characters make 7200, enough to reach the full height of 320 and need
    // scrolling.
    const QString longMessage = "<p>" + QStringLiteral("A newer Tarvo is ready. ").repeated(300) + "</p>";
    ASSERT_TRUE(showAndClose(longMessage));
    EXPECT_EQ(count.layouts(), 1);
    EXPECT_EQ(message->height(), 320);
    // The same notice again: nothing is laid out.
    ASSERT_TRUE(showAndClose(longMessage));
    EXPECT_EQ(count.layouts(), 1);
    // Another notice: laid out once.
    ASSERT_TRUE(showAndClose(QStringLiteral("<p>A newer Tarvo is ready.</p>")));
    // The counter runs on through the whole test: one layout for the long message, none for its
    // repeat and one for this message.
    EXPECT_EQ(count.layouts(), 2);
    EXPECT_LT(message->height(), 320);
    EXPECT_FALSE(message->verticalScrollBar()->isVisible());
}

// A screen reader reads the notice as an alert: by its title, and its message as a sighted user
// reads it (the markup's text) for its description, which follows the notice shown.
TEST_F(UpdateNoticeTest, TheNoticeReadsAsAnAlertOfItsTitleAndMessage) {
    TarvoWindowController* window = realWindow();
    auto* sheet = qobject_cast<UpdateAlertController*>(window->updateAlertWindow());
    ASSERT_TRUE(sheet);
    struct Case {
        const char* markup;
        const char* read;
    };
    // The expected text has the tags dropped and the entity decoded. In the second row the heading
    // and the list item become two lines, without a bullet.
    const Case cases[] = {
        {"<p>A newer <b>Tarvo</b> is ready &amp; waiting.</p>", "A newer Tarvo is ready & waiting."},
        {"<h3>Tarvo 7</h3><ul><li>Faster</li></ul>", "Tarvo 7\nFaster"},
    };
    // Both rows use the same sheet, so the second would fail if the description of the first were
    // kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        window->showUpdateAlert(QStringLiteral("Update Available"),
                                OutsideText::admit(QString::fromUtf8(c.markup), OutsideText::Kind::Markup),
                                UpdateNotice::options(false), [](int) {});
        ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->isVisible(); }));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(sheet);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->role(), QAccessible::AlertMessage);
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Update Available"));
        EXPECT_EQ(accessible->text(QAccessible::Description), QString::fromUtf8(c.read));
        sheet->btnNoThanks->click();
        // Waits for the sheet to go, or the next row's wait for a visible sheet could be met by
        // this one.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !sheet->isVisible(); }));
    }
}

// The notice comes up with the keyboard on its main button, "Upgrade", and every stop of it is
// named and shows the keyboard's mark clearly.
TEST_F(UpdateNoticeTest, TheNoticeStartsOnUpgradeAndEveryStopShowsWhereTheKeyboardIs) {
    TarvoWindowController* window = realWindow();
    auto* sheet = qobject_cast<UpdateAlertController*>(window->updateAlertWindow());
    ASSERT_TRUE(sheet);
    window->showUpdateAlert(QStringLiteral("Update Available"),
                            OutsideText::admit(u"<p>A newer Tarvo</p>", OutsideText::Kind::Markup),
                            UpdateNotice::options(false), [](int) {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->isVisible(); }));
    ASSERT_TRUE(TestSupport::waitUntilMeasured(*sheet->webViewDescription));
    // Qt reports a focus widget only for the active window, so activation has to be complete
    // before the focus is checked.
    sheet->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(sheet));
    EXPECT_EQ(QApplication::focusWidget(), sheet->btnUpgrade);

    const QList<FocusMarks::Stop> stops = FocusMarks::tabRound();
    EXPECT_TRUE(FocusMarks::names(stops).contains(QStringLiteral("Upgrade")));
    EXPECT_TRUE(FocusMarks::names(stops).contains(QStringLiteral("No Thanks")));
    // The round of stops is already recorded. The focus is taken off so that no control holds it
    // while the loop goes through them.
    QApplication::focusWidget()->clearFocus();
    for (const FocusMarks::Stop& stop : stops) {
        const std::string name = FocusMarks::accessibleName(stop.control).toStdString();
        EXPECT_FALSE(name.empty()) << stop.control->metaObject()->className() << " has no name";
        EXPECT_TRUE(stop.onScreen) << name << " cannot be seen whole";
        EXPECT_TRUE(FocusMarks::showedTheRing(stop)) << name << " shows no ring";
    }
    sheet->btnNoThanks->click();
}

TEST_F(UpdateNoticeTest, ANoticesTitleToolTipShowsItsMarkupAsWrittenAndOpensNothing) {
    TarvoWindowController* window = realWindow();
    auto* sheet = qobject_cast<UpdateAlertController*>(window->updateAlertWindow());
    ASSERT_TRUE(sheet);
    // The paragraph's "title" names a local file (a named pipe that sees any reader) in markup.
    NamedPipeProbe pipe;
    ASSERT_TRUE(pipe.isMade());
    // This text goes inside a quoted attribute, so it is escaped below; its own quotes would
    // otherwise end the attribute early. Parsing the paragraph undoes the escaping, and the tool
    // tip should then show exactly this string.
    const QString markup = "<img src=\"" + pipe.path() + "\">Details";
    window->showUpdateAlert(
        QStringLiteral("Update Available"),
        OutsideText::admit(QString("<p title=\"" + markup.toHtmlEscaped() + "\">Rest here for details</p>"),
                           OutsideText::Kind::Markup),
        UpdateNotice::options(false), [](int) {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->isVisible(); }));
    ASSERT_TRUE(TestSupport::waitUntilMeasured(*sheet->webViewDescription));
    sheet->grab();
    // Equal text shows that the tags appear as characters. If the tip were treated as rich text,
    // its picture would lead to the pipe, which the next check covers.
    EXPECT_EQ(ToolTipProbe::restOn(*sheet->webViewDescription, QStringLiteral("Rest")), markup);
    EXPECT_EQ(pipe.readerOpens(), 0);
    // The tool tip belongs to the whole application and would outlast this sheet.
    QToolTip::hideText();
    sheet->btnNoThanks->click();
}

// Each row runs one button through the whole path: the configuration sets the address, the sheet
// comes up, the click ends it, and then the code, the opened addresses and the saved flags are
// compared.
TEST_F(UpdateNoticeTest, EveryStartPageButtonSavesTheFlagsAndEndsWithMinus1000) {
    TarvoWindowController* window = realWindow();
    auto* sheet = qobject_cast<StartPagePopupController*>(window->startPageWindow());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->donttShowBtnOutlet->font().underline());
    AppManager& manager = AppManager::shared();

    struct Case {
        const char* name;
        QPushButton* button;
        const char* startPage;
        bool redirected;
        bool allowed;
        QStringList opened;
    };
    // The flags follow the button, not the outcome. Start counts as redirected even when its
    // address is refused and nothing opens, and "don't show" alone turns off further offers.
    const Case cases[] = {
        {"start",
         sheet->startBtnOutlet,
         "https://start.example/search",
         true,
         true,
         {"https://start.example/search"}},
        {"start, not a web address", sheet->startBtnOutlet, "file:///etc/passwd", true, true, {}},
        {"dismiss", sheet->dismissBtnOutlet, "https://start.example/search", false, true, {}},
        {"don't show", sheet->donttShowBtnOutlet, "https://start.example/search", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        // The manager is shared, so the previous row's results are undone. These values are the
        // opposite of what a button may set: redirected has to turn true for start, and the offer
        // has to turn false for "don't show".
        manager.isStartPagePopupShown = false;
        manager.isRedirectedToStartPage = false;
        manager.canShowStartPagePopup = true;
        GlobalConfigEntity().parse({{QStringLiteral("startPageUrl"), QString::fromLatin1(c.startPage)}});
        std::optional<int> code;
        SheetPresenter::forWindow(window->window())->beginSheet(sheet, [&](int returnCode) {
            code = returnCode;
        });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->isVisible(); }));
        c.button->click();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return code.has_value(); }));
        EXPECT_EQ(*code, StartPagePopupController::returnCode);
        EXPECT_EQ(opened, c.opened);
        // The values are written out and read back through a second object on the same file, so
        // the checks see what was saved and not what the first object holds in memory.
        ASSERT_TRUE(UserDefaults::standard().synchronize());
        UserDefaults file(UserDefaults::standard().filePath());
        // The type is checked apart from the value, so that an expected false means a stored
        // Boolean and not a missing key.
        EXPECT_TRUE(file.holdsBool(QStringLiteral("App_IsRedirectedToStartPage")));
        EXPECT_EQ(file.boolValue(QStringLiteral("App_IsRedirectedToStartPage")), c.redirected);
        // The key holds the may-offer flag itself, despite its name.
        EXPECT_TRUE(file.holdsBool(QStringLiteral("App_IsDoNotShowStartPagePopup")));
        EXPECT_EQ(file.boolValue(QStringLiteral("App_IsDoNotShowStartPagePopup")), c.allowed);
        // Just the presence of a Boolean is checked for this flag, not its value.
        EXPECT_TRUE(file.holdsBool(QStringLiteral("App_IsStartPagePopupShown")));
    }
    // Not up as a sheet: the flags still change and nothing else happens.
    manager.canShowStartPagePopup = true;
    // The slot is called directly, with no sheet attached. The flag was set back to true first
    // because the last row left it false, and the check after the call would then pass without any
    // change.
    sheet->dontShowBtnPressed();
    EXPECT_FALSE(manager.canShowStartPagePopup);
    EXPECT_FALSE(UserDefaults::standard().boolValue(QStringLiteral("App_IsDoNotShowStartPagePopup")));
}

} // namespace
