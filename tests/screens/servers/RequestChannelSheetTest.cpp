// The request-a-channel form against devserver: the request on the wire with its texts, the
// thank-you view only for an accepted request, the validation banner, the signed-out form, and the
// sheet closed by Escape.
#include "DevServerProcess.h"
#include "ListeningBridge.h"
#include "ServiceWireSupport.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "screens/servers/RequestChannelDelegate.h"
#include "screens/servers/RequestChannelPopupViewController.h"
#include "screens/servers/SheetWindowViewController.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace ServiceWireSupport;

namespace {

const QString kPath = QStringLiteral("requestChannel");

struct SheetLog : RequestChannelDelegate {
    int cancels = 0;
    void requestChannelCancel() override { ++cancels; }
    void requestChannelOkWithProperties(const std::optional<QMap<QString, QString>>&) override {}
};

class RequestChannelSheetTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(devserver.start());
        useDevServer(devserver);
        UserDefaults::standard().removePersistentDomain();
        UserDefaults::standard().set(QStringLiteral("iClientId"), qint64(4711));
        UserDefaults::standard().set(QStringLiteral("isUserLoggedIn"), true);
        form = std::make_unique<RequestChannelPopupViewController>(clock);
        form->delegate = &log;
        form->view()->show();
    }
    void TearDown() override { UserDefaults::standard().removePersistentDomain(); }

    int requestsSent() const {
        int count = 0;
        for (const QJsonObject& entry : devserver.log()) {
            count += entry.value("path").toString() == "/api/" + kPath ? 1 : 0;
        }
        return count;
    }
    void fill(const QString& channel, const QString& location) {
        form->textFieldChannelName()->setText(channel);
        form->textFieldLocationName()->setText(location);
    }
    bool answered() {
        return TestSupport::waitUntil([this] { return form->requestsInFlight() == 0; });
    }
    // The screen the sheet comes down from, on show in an active window.
    static void showActive(PlatformViewController& screen) {
        QWidget* window = screen.view();
        window->resize(640, 480);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    }

    DevServerProcess devserver;
    ManualClock clock;
    SheetLog log;
    std::unique_ptr<RequestChannelPopupViewController> form;
};

TEST_F(RequestChannelSheetTest, DoneSendsOneRequestWithTheTextsAndShowsThanks) {
    fill(" Kanal Eins ", "Berlin, DE");
    form->doneButton()->click();
    ASSERT_TRUE(answered());
    ASSERT_EQ(requestsSent(), 1);
    const auto entry = lastRequest(devserver, kPath);
    ASSERT_TRUE(entry);
    const QJsonObject body = entry->value("body").toObject();
    EXPECT_EQ(body.value("sChannelName").toString(), " Kanal Eins ");
    EXPECT_EQ(body.value("sLocation").toString(), "Berlin, DE");
    EXPECT_EQ(body.value("iClientId").toInteger(), 4711);
    EXPECT_EQ(body.value("sDeviceType").toString(), "mac");
    EXPECT_EQ(body.value("sLocale").toString(), "en");
    EXPECT_EQ(form->tabViewPopup()->currentIndex(), 1);
    EXPECT_TRUE(form->textFieldChannelName()->text().isEmpty());
    EXPECT_TRUE(form->textFieldLocationName()->text().isEmpty());

    // OK closes the sheet; half a second later the form is back.
    form->thankYouOkButton()->click();
    EXPECT_EQ(log.cancels, 1);
    EXPECT_EQ(form->tabViewPopup()->currentIndex(), 1);
    clock.advance(500);
    EXPECT_EQ(form->tabViewPopup()->currentIndex(), 0);
}

// Return on the focused Done sends the request once, as Space does.
TEST_F(RequestChannelSheetTest, ReturnOnTheFocusedDoneSendsOneRequest) {
    QWidget* window = form->view()->window();
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    fill("Kanal Eins", "Berlin, DE");
    form->doneButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return form->doneButton()->hasFocus(); }));
    QTest::keyClick(form->doneButton(), Qt::Key_Return);
    ASSERT_TRUE(answered());
    EXPECT_EQ(requestsSent(), 1);
    EXPECT_EQ(form->tabViewPopup()->currentIndex(), 1);
}

// In the sheet as it is shown (its form in a dialog), Return in either field sends the form: the
// form's Done, chosen where the form is built, is the dialog's default; Cancel is not. The thank-you
// view that follows has the keyboard on its OK.
TEST_F(RequestChannelSheetTest, ReturnInEitherFieldOfTheSheetSendsTheForm) {
    PlatformViewController screen;
    ASSERT_NO_FATAL_FAILURE(showActive(screen));
    SheetWindowViewController sheet(clock);
    RequestChannelPopupViewController* sheetForm = sheet.popup();
    int sent = 0;
    for (const bool inLocation : {false, true}) {
        SCOPED_TRACE(inLocation ? "in the location" : "in the channel's name");
        screen.presentAsSheet(&sheet);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return sheetForm->view()->isVisible(); }));
        QWidget* sheetWindow = sheetForm->view()->window();
        sheetWindow->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(sheetWindow));
        EXPECT_TRUE(sheetForm->doneButton()->isDefault());
        EXPECT_FALSE(sheetForm->cancelButton()->isDefault());
        sheetForm->textFieldChannelName()->setText(QStringLiteral("Kanal Eins"));
        sheetForm->textFieldLocationName()->setText(QStringLiteral("Berlin"));
        QLineEdit* field =
            inLocation ? sheetForm->textFieldLocationName() : sheetForm->textFieldChannelName();
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return sheetForm->requestsInFlight() == 0; }));
        EXPECT_EQ(requestsSent(), ++sent) << "Return sent nothing";
        EXPECT_TRUE(sheet.presentingViewController()) << "Return closed the sheet";
        EXPECT_EQ(sheetForm->tabViewPopup()->currentIndex(), 1);
        EXPECT_EQ(QApplication::focusWidget(), sheetForm->thankYouOkButton());
        QTest::keyClick(sheetForm->thankYouOkButton(), Qt::Key_Return);
        EXPECT_FALSE(sheet.presentingViewController());
        clock.advance(500);
    }
}

// Return held with Shift, Ctrl or Alt on the sheet's focused Done (the toolkit clicks a sheet's
// button on every Return, whatever the modifiers), the keyboard's repeats going on while the request
// is on its way and after the thanks have come with the keyboard on their OK: one request, and the
// thanks stay up.
TEST_F(RequestChannelSheetTest, ReturnHeldWithAModifierOnDoneSendsOnceAndTheThanksStay) {
    PlatformViewController screen;
    ASSERT_NO_FATAL_FAILURE(showActive(screen));
    SheetWindowViewController sheet(clock);
    RequestChannelPopupViewController* sheetForm = sheet.popup();
    int sent = 0;
    for (const Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        SCOPED_TRACE("modifier " + std::to_string(modifier));
        screen.presentAsSheet(&sheet);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return sheetForm->view()->isVisible(); }));
        QWidget* sheetWindow = sheetForm->view()->window();
        sheetWindow->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(sheetWindow));
        sheetForm->textFieldChannelName()->setText(QStringLiteral("Kanal Eins"));
        sheetForm->textFieldLocationName()->setText(QStringLiteral("Berlin"));
        sheetForm->doneButton()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), sheetForm->doneButton());

        // As X11 sends a held key: presses, none marked as a repeat.
        WindowKeys::deliver(sheetWindow, Qt::Key_Return, {QEvent::KeyPress, 1000}, modifier);
        WindowKeys::deliver(sheetWindow, Qt::Key_Return, {QEvent::KeyPress, 1500}, modifier);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return sheetForm->requestsInFlight() == 0; }));
        ASSERT_EQ(sheetForm->tabViewPopup()->currentIndex(), 1);
        ASSERT_EQ(QApplication::focusWidget(), sheetForm->thankYouOkButton());
        for (const quint64 at : {1540, 1580, 1620}) {
            WindowKeys::deliver(sheetWindow, Qt::Key_Return, {QEvent::KeyPress, at}, modifier);
        }
        WindowKeys::deliver(sheetWindow, Qt::Key_Return, {QEvent::KeyRelease, 1700}, modifier);
        ASSERT_TRUE(devserver.logSentinel());
        EXPECT_EQ(requestsSent(), ++sent);
        EXPECT_TRUE(sheet.presentingViewController()) << "a repeat closed the thanks";
        EXPECT_EQ(sheetForm->tabViewPopup()->currentIndex(), 1);

        // Pressed again, the key presses the thanks' OK.
        WindowKeys::deliver(sheetWindow, Qt::Key_Return, {QEvent::KeyPress, 3000}, modifier);
        WindowKeys::deliver(sheetWindow, Qt::Key_Return, {QEvent::KeyRelease, 3100}, modifier);
        EXPECT_FALSE(sheet.presentingViewController()) << "the next press went nowhere";
        clock.advance(500);
    }
}

// Escape closes the sheet as its Cancel and OK buttons do: the next opening shows the form, also
// when Escape closed the thank-you view.
TEST_F(RequestChannelSheetTest, EscapeClosesTheSheetAsCancelDoesAndTheNextOpeningShowsTheForm) {
    PlatformViewController screen;
    ASSERT_NO_FATAL_FAILURE(showActive(screen));
    SheetWindowViewController sheet(clock);
    RequestChannelPopupViewController* sheetForm = sheet.popup();
    const auto open = [&] {
        screen.presentAsSheet(&sheet);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return sheetForm->view()->isVisible(); }));
        QWidget* sheetWindow = sheetForm->view()->window();
        sheetWindow->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(sheetWindow));
        sheetForm->textFieldChannelName()->setFocus(Qt::TabFocusReason);
    };
    const auto escape = [] {
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };

    // On the form.
    ASSERT_NO_FATAL_FAILURE(open());
    sheetForm->textFieldChannelName()->setText(QStringLiteral("Kanal Eins"));
    ASSERT_NO_FATAL_FAILURE(escape());
    EXPECT_FALSE(sheet.presentingViewController()) << "Escape left the sheet up";
    // What the closed sheet held has gone with it, as with Cancel.
    EXPECT_EQ(sheetForm->textFieldChannelName()->text(), QString());
    clock.advance(500);
    EXPECT_EQ(sheetForm->tabViewPopup()->currentIndex(), 0);

    // On the thank-you view.
    ASSERT_NO_FATAL_FAILURE(open());
    sheetForm->textFieldChannelName()->setText(QStringLiteral("Kanal Eins"));
    sheetForm->textFieldLocationName()->setText(QStringLiteral("Berlin"));
    sheetForm->doneButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheetForm->requestsInFlight() == 0; }));
    ASSERT_EQ(sheetForm->tabViewPopup()->currentIndex(), 1);
    sheetForm->thankYouOkButton()->setFocus(Qt::TabFocusReason);
    ASSERT_NO_FATAL_FAILURE(escape());
    EXPECT_FALSE(sheet.presentingViewController()) << "Escape left the sheet up";
    clock.advance(500);
    EXPECT_EQ(sheetForm->tabViewPopup()->currentIndex(), 0) << "the next opening would show the thanks";
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(sheetForm->textFieldChannelName()->isVisible());
    sheetForm->closeSheetAndReset();
}

// The banner is announced to a screen reader as an alert with its message, as the bridge carries it
// (the alert shows), and stays for five seconds, time enough to read it, again from the start when
// it tells anew: the same message again while it is up, and another one (the peer's refusal) while
// it is up, each shown anew.
TEST_F(RequestChannelSheetTest, AnEmptyFieldsBannerIsAnnouncedAndStaysLongEnoughToRead) {
    const ListeningBridge::Listening bridge;
    fill("Kanal Eins", "");
    form->doneButton()->click();
    EXPECT_TRUE(form->banner()->isVisible());
    QAccessibleInterface* banner = QAccessible::queryAccessibleInterface(form->banner());
    EXPECT_EQ(banner->role(), QAccessible::AlertMessage);
    EXPECT_EQ(banner->text(QAccessible::Name), form->banner()->text());
    EXPECT_FALSE(form->banner()->text().isEmpty());
    std::optional<ListeningBridge::Event> announced =
        ListeningBridge::last(QAccessible::ObjectShow, form->banner());
    ASSERT_TRUE(announced) << "the banner was not announced";
    EXPECT_EQ(announced->name, form->banner()->text());
    const QString emptyFields = form->banner()->text();
    clock.advance(3000);
    ListeningBridge::recorded().clear();
    form->doneButton()->click(); // told again while it is up, and it stays from now on
    EXPECT_EQ(ListeningBridge::kindsAbout(form->banner()),
              (QList<QAccessible::Event>{QAccessible::ObjectHide, QAccessible::ObjectShow}))
        << "the banner's second telling was not announced";
    EXPECT_EQ(ListeningBridge::last(QAccessible::ObjectShow, form->banner())->name, emptyFields);

    // Refused by the peer while it is up: the new message shows anew.
    ASSERT_TRUE(devserver.control(DevServerProcess::refusingWith(17)));
    fill("Kanal Eins", "Berlin");
    ListeningBridge::recorded().clear();
    form->doneButton()->click();
    ASSERT_TRUE(answered());
    ASSERT_TRUE(form->banner()->isVisible());
    ASSERT_NE(form->banner()->text(), emptyFields);
    EXPECT_EQ(ListeningBridge::kindsAbout(form->banner())
                  .mid(ListeningBridge::kindsAbout(form->banner()).size() - 2),
              (QList<QAccessible::Event>{QAccessible::ObjectHide, QAccessible::ObjectShow}))
        << "the refusal was not announced";
    EXPECT_EQ(ListeningBridge::last(QAccessible::ObjectShow, form->banner())->name, form->banner()->text());
    clock.advance(4999);
    EXPECT_TRUE(form->banner()->isVisible()) << "the banner went before it could be read";
    clock.advance(1);
    EXPECT_FALSE(form->banner()->isVisible());
}

// A field empty or of white space alone (a held Space typed into it) is nothing typed: the banner
// shows and nothing is sent.
TEST_F(RequestChannelSheetTest, AFieldEmptyOrOfWhiteSpaceShowsTheBannerAndSendsNothing) {
    struct Case {
        const char* channel;
        const char* location;
    };
    const Case cases[] = {
        {"Kanal Eins", ""},
        {"", "Berlin, DE"},
        {"                      ", "Berlin, DE"},
        {"Kanal Eins", " \t "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("channel \"") + c.channel + "\", location \"" + c.location + "\"");
        fill(QString::fromUtf8(c.channel), QString::fromUtf8(c.location));
        form->doneButton()->click();
        EXPECT_TRUE(form->banner()->isVisible());
        clock.advance(4999);
        EXPECT_TRUE(form->banner()->isVisible());
        clock.advance(1);
        EXPECT_FALSE(form->banner()->isVisible());
    }
    // A filled form afterwards is the sentinel: only its request went out.
    fill("Kanal Eins", "Berlin, DE");
    form->doneButton()->click();
    ASSERT_TRUE(answered());
    EXPECT_EQ(requestsSent(), 1);
}

TEST_F(RequestChannelSheetTest, ARefusedOrFailedRequestKeepsTheForm) {
    struct Case {
        const char* what;
        QJsonObject script;
    } cases[] = {
        {"header code not 0", DevServerProcess::refusingWith(17)},
        {"server error",
         {{"primary", QJsonObject{{"status", 500}}}, {"secondary", QJsonObject{{"status", 500}}}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(devserver.control(c.script)) << c.what;
        const int before = requestsSent();
        fill("Kanal Eins", "Berlin");
        form->doneButton()->click();
        ASSERT_TRUE(answered()) << c.what;
        EXPECT_GT(requestsSent(), before) << c.what;
        EXPECT_EQ(form->tabViewPopup()->currentIndex(), 0) << c.what;
        EXPECT_EQ(form->textFieldChannelName()->text(), "Kanal Eins") << c.what;
        EXPECT_TRUE(form->banner()->isVisible()) << c.what;
        clock.advance(5000);
    }
}

TEST_F(RequestChannelSheetTest, OnlyTheNumberZeroAsHeaderCodeAccepts) {
    struct Case {
        const char* what;
        QJsonValue code; // undefined: no "code" at all
        bool accepted;
    } cases[] = {
        {"the number 0", 0, true},
        {"the number 0.0", 0.0, true},
        {"the text 0", "0", false},
        {"a text that is no number", "abc", false},
        {"false", false, false},
        {"null", QJsonValue::Null, false},
        {"a fraction", 0.5, false},
        {"two to the 32nd", 4294967296.0, false},
        {"no code", QJsonValue::Undefined, false},
    };
    for (const Case& c : cases) {
        QJsonObject header{{"message", "ok"}};
        if (!c.code.isUndefined()) {
            header.insert("code", c.code);
        }
        const QByteArray body = QJsonDocument(QJsonObject{{"header", header}, {"body", QJsonObject{}}})
                                    .toJson(QJsonDocument::Compact);
        ASSERT_TRUE(devserver.control({{"primary", QJsonObject{{"body", QString::fromUtf8(body)},
                                                               {"contentType", "application/json"}}}}))
            << c.what;
        form->closeSheetAndReset();
        clock.advance(1000); // the form is back, the banner gone
        ASSERT_EQ(form->tabViewPopup()->currentIndex(), 0) << c.what;
        fill("Kanal Eins", "Berlin");
        form->doneButton()->click();
        ASSERT_TRUE(answered()) << c.what;
        EXPECT_EQ(form->tabViewPopup()->currentIndex(), c.accepted ? 1 : 0) << c.what;
        EXPECT_EQ(form->textFieldChannelName()->text().isEmpty(), c.accepted) << c.what;
        EXPECT_EQ(form->banner()->isVisible(), !c.accepted) << c.what;
    }
}

// A reply that comes after its sheet was closed (Cancel, Escape) answers a sheet that is gone: the
// next opening shows the form, not the thanks.
TEST_F(RequestChannelSheetTest, ASheetClosedWhileItsRequestIsOnItsWayOpensAgainOnItsForm) {
    QWidget* window = form->view()->window();
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    const struct {
        const char* how;
        std::function<void()> close;
    } closings[] = {
        {"Cancel", [this] { form->cancelButton()->click(); }},
        {"Escape", [this] { QTest::keyClick(form->textFieldChannelName(), Qt::Key_Escape); }},
    };
    for (const auto& c : closings) {
        SCOPED_TRACE(c.how);
        fill("Kanal Eins", "Berlin");
        form->textFieldChannelName()->setFocus(Qt::TabFocusReason);
        form->doneButton()->click();
        ASSERT_EQ(form->requestsInFlight(), 1);
        const int cancels = log.cancels;
        c.close(); // before the reply can have come: it is read on a later turn
        ASSERT_EQ(log.cancels, cancels + 1) << "the sheet did not close";
        clock.advance(500);
        ASSERT_TRUE(answered());
        EXPECT_EQ(form->tabViewPopup()->currentIndex(), 0);
        EXPECT_TRUE(form->doneButton()->isEnabled());
    }
    EXPECT_EQ(requestsSent(), 2);
}

TEST_F(RequestChannelSheetTest, SignedOutTheSheetClosesAndSignInIsAskedFor) {
    UserDefaults::standard().remove(QStringLiteral("iClientId"));
    int loginRequests = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer,
                                                    QStringLiteral("Login_View_Controller_Notification"),
                                                    [&](const Notification&) { ++loginRequests; });
    fill("Kanal Eins", "Berlin");
    form->doneButton()->click();
    EXPECT_EQ(loginRequests, 1);
    EXPECT_EQ(log.cancels, 1);
    EXPECT_EQ(form->tabViewPopup()->currentIndex(), 0);
    EXPECT_EQ(form->requestsInFlight(), 0);
    // The sentinel: a signed-in request afterwards is the only one logged.
    UserDefaults::standard().set(QStringLiteral("iClientId"), qint64(4711));
    form->doneButton()->click();
    ASSERT_TRUE(answered());
    EXPECT_EQ(requestsSent(), 1);
}

} // namespace
