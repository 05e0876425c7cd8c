// The sign-in and forgotten-password screens against devserver's demo account: the validation
// texts, the no-internet sheet that sends nothing, a good sign-in with its steps in order (account
// saved, install and login events, signed-in flag, device registration with the same device, fields
// cleared, cut-off times, new main content), a refusal and a transport failure with their texts and failure
// event, the time-out when no token can be had, and the password-reset request with its sheets. The password
// never reaches a debug line, an analytics property or devserver's log.
#include "AccessibleActions.h"
#include "AccessibleTree.h"
#include "AccountTestSupport.h"
#include "CredentialStoreWaits.h"
#include "EndpointDefaults.h"
#include "FieldText.h"
#include "FocusMarks.h"
#include "LogCapture.h"
#include "NamedPipeProbe.h"
#include "OfflineNetwork.h"
#include "RawHttpServer.h"
#include "TextDocumentShape.h"
#include "WindowKeys.h"
#include "api/services/AuthInput.h"
#include "api/services/AuthResponse.h"
#include "app/cutoff/CutOffManager.h"
#include "app/main/ViewController.h"
#include "platform/AccountSession.h"
#include "platform/Clock.h"
#include "screens/account/ForgetPasswordViewController.h"
#include "screens/account/LoginViewController.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <optional>

using namespace AccountTestSupport;
using AnalyticsTestSupport::Recorder;

namespace {

const auto* const environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment());

const QString kTokenPath = QStringLiteral("/api/v2/token/authorize");
const QString kLoginPath = QStringLiteral("/api/users/login");
const QString kRegisterPath = QStringLiteral("/api/devices/register");
const QString kResetPath = QStringLiteral("/api/password/email");
const QString kCutOffPath = QStringLiteral("/api/getCutOffTime");
const QString kEvents[] = {QStringLiteral("VPNApp_Install"), QStringLiteral("VPNApp_Login"),
                           QStringLiteral("VPNApp_LoginFailed")};

class SignInScreenTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startDevServer(devserver, dir, demo, {QStringLiteral("--require-token")}));
        clearToken();
        UserDefaults::standard().removePersistentDomain();
        AnalyticsTestSupport::allow({kEvents[0], kEvents[1], kEvents[2]});
        ASSERT_TRUE(TestSupport::removeSecret(QStringLiteral("sVPNPassword")));
        login = new LoginViewController(clock);
        showInMainWindow(login);
    }
    void TearDown() override {
        EXPECT_TRUE(closeAlerts());
        clearToken();
        EXPECT_TRUE(TestSupport::removeSecret(QStringLiteral("sVPNPassword")));
        TestSupport::resetEndpointsWhenIdle();
    }

    void type(const QString& username, const QString& password) {
        login->usernameTextField()->setStringValue(username);
        login->passwordTextField()->setText(password);
    }
    QString password() const { return demo.value("password").toString(); }

    // The forgotten-password screen presented from the sign-in screen in an active window, and
    // the keyboard, once the screen has appeared.
    ForgetPasswordViewController* presentForgottenPassword() {
        QWidget* window = login->view()->window();
        window->activateWindow();
        EXPECT_TRUE(TestSupport::waitForActiveWindow(window));
        EXPECT_TRUE(login->performSegue(LoginViewController::forgetPasswordSegue));
        auto* forget =
            qobject_cast<ForgetPasswordViewController*>(login->presentedViewControllers().value(0));
        // It opens with the keyboard in its field.
        EXPECT_TRUE(forget &&
                    waitUntil([&] { return QApplication::focusWidget() == forget->usernameTextField(); }))
            << "the keyboard is on " << FocusMarks::accessibleName(QApplication::focusWidget()).toStdString();
        return forget;
    }

    // Signs in with the demo account and waits for the new main content.
    bool signInWithDemoAccount() {
        type(demo.value("email").toString(), password());
        login->loginButton()->click();
        return waitUntil([] {
            return qobject_cast<ViewController*>(program().windowController->contentViewController());
        });
    }

    QTemporaryDir dir;
    DevServerProcess devserver;
    QJsonObject demo;
    ManualClock clock;
    QPointer<LoginViewController> login;
};

TEST_F(SignInScreenTest, EmptyOrBlankFieldsOrNoNetworkShowTheirTextAndSendNothing) {
    struct Case {
        const char* username; // nullptr: the demo account, with its password
        const char* password;
        bool offline;
        const char* message;
    };
    const Case cases[] = {
        {"", "", false, "Please provide valid email or username."},
        {"", "secret", false, "Please provide valid email or username."},
        {"demo", "", false, "Please provide password"},
        // White space alone (a held Space that typed into the field) is nothing typed.
        {"                      ", "secret", false, "Please provide valid email or username."},
        {"demo", " \t ", false, "Please provide password"},
        {nullptr, nullptr, true, "No Internet Connection."},
    };
    for (const Case& c : cases) {
        std::optional<OfflineNetwork> offline;
        if (c.offline) {
            offline.emplace();
        }
        if (c.username) {
            type(QString::fromUtf8(c.username), QString::fromUtf8(c.password));
        } else {
            type(demo.value("email").toString(), password());
        }
        login->loginButton()->click();
        const auto [title, message] = waitForAlert();
        EXPECT_EQ(title, QStringLiteral("Error")) << c.message;
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_TRUE(waitUntil([&] { return overlayIsDown(login); }));
        EXPECT_TRUE(login->loginButton()->isEnabled());
        ASSERT_TRUE(answerAlert(true));
    }
    // The alerts are synchronous; nothing was handed to the gate.
    ASSERT_TRUE(devserver.logSentinel());
    EXPECT_TRUE(requestsTo(devserver, kTokenPath).isEmpty());
    EXPECT_TRUE(requestsTo(devserver, kLoginPath).isEmpty());
    EXPECT_FALSE(UserDefaults::standard().contains("isUserLoggedIn"));
    // Back online, the same account signs in: only the network check held it back.
    EXPECT_TRUE(signInWithDemoAccount());
}

TEST_F(SignInScreenTest, AGoodSignInRunsItsStepsInOrder) {
    Recorder recorder;
    LogCapture log;
    // The password typed while shown in plain text is the one sent.
    type(demo.value("username").toString(), QStringLiteral("wrong"));
    login->eyePasswordAction();
    EXPECT_TRUE(login->isPasswordShown());
    EXPECT_EQ(login->showPasswordTextfield()->stringValue(), QStringLiteral("wrong"));
    login->showPasswordTextfield()->setStringValue(password());

    // What the defaults store says when the login event goes out.
    QVariantMap atLoginEvent;
    MixpanelManager::shared().setSink([&](const QString& event, const QVariantMap& properties) {
        recorder.sent.append({event, properties});
        if (event == QStringLiteral("VPNApp_Login")) {
            atLoginEvent = UserDefaults::standard().dictionaryRepresentation();
        }
    });
    login->loginButton()->click();
    EXPECT_FALSE(login->loginButton()->isEnabled());
    EXPECT_FALSE(overlayIsDown(login));
    ASSERT_TRUE(waitUntil(
        [] { return qobject_cast<ViewController*>(program().windowController->contentViewController()); }));
    EXPECT_TRUE(waitUntil([&] { return login.isNull(); })); // replaced with the main content

    // The wire: token, sign-in, then the device registration with the same device id and token.
    ASSERT_TRUE(waitUntil([&] { return !requestsTo(devserver, kRegisterPath).isEmpty(); }));
    QStringList order;
    for (const QJsonObject& entry : devserver.log()) {
        const QString path = entry.value("path").toString();
        if (path == kTokenPath || path == kLoginPath || path == kRegisterPath) {
            order.append(path);
        }
    }
    EXPECT_EQ(order, (QStringList{kTokenPath, kLoginPath, kRegisterPath}));
    const QJsonObject signIn = requestsTo(devserver, kLoginPath).first().value("body").toObject();
    const QJsonObject registration = requestsTo(devserver, kRegisterPath).first().value("body").toObject();
    EXPECT_EQ(signIn.value("sEmail").toString(), demo.value("username").toString());
    EXPECT_EQ(signIn.value("sPassword").toString(), QStringLiteral("<redacted>"));
    EXPECT_EQ(signIn.value("sDeviceType").toString(), QStringLiteral("mac"));
    EXPECT_EQ(signIn.value("sLocale").toString(), QStringLiteral("en"));
    EXPECT_EQ(signIn.value("sDeviceId").toString().size(), 36);
    EXPECT_EQ(signIn.value("sDeviceId").toString(), signIn.value("sDeviceId").toString().toUpper());
    EXPECT_NE(signIn.value("sDeviceId"), signIn.value("sDeviceToken"));
    EXPECT_EQ(registration.value("sDeviceId"), signIn.value("sDeviceId"));
    EXPECT_EQ(registration.value("sDeviceToken"), signIn.value("sDeviceToken"));
    EXPECT_EQ(registration.value("iClientId").toInteger(), demo.value("clientId").toInteger());
    ASSERT_TRUE(waitUntil([&] { return !requestsTo(devserver, kCutOffPath).isEmpty(); }));

    // The account was saved before the login event; "isUserLoggedIn" came after it.
    EXPECT_EQ(atLoginEvent.value("sEmail").toString(), demo.value("email").toString());
    EXPECT_EQ(atLoginEvent.value("iClientId").toLongLong(), demo.value("clientId").toInteger());
    EXPECT_FALSE(atLoginEvent.contains("isUserLoggedIn"));
    EXPECT_EQ(atLoginEvent.value("is_app_install_event_already_sent"), QVariant(true));
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.object("isUserLoggedIn"), QVariant(true));
    EXPECT_EQ(defaults.object("App_IsInstallEventFired"), QVariant(true));
    EXPECT_TRUE(TestSupport::readSecret(QStringLiteral("sVPNPassword")).has_value());
    EXPECT_FALSE(defaults.contains("sVPNPassword"));

    QStringList events;
    for (const auto& sent : recorder.sent) {
        events.append(sent.event);
    }
    EXPECT_EQ(events, (QStringList{"VPNApp_Install", "VPNApp_Login"}));
    EXPECT_EQ(recorder.sent.last().properties.value("App_IsInstallEventFired"), QVariant(true));
    EXPECT_FALSE(log.text().contains(password()));
    QFile file(devserver.logPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(password().toUtf8()));
}

TEST_F(SignInScreenTest, TheInstallEventGoesOutOnlyOnce) {
    struct Case {
        const char* name;
        QVariant stored; // "is_app_install_event_already_sent" before the sign-in
        bool install;
    };
    const Case cases[] = {
        {"never signed in", QVariant(), true},
        {"sent before", QVariant(true), false},
        {"stored false by other means", QVariant(false), false},
        {"stored as a number", QVariant(qint64(1)), true},
    };
    for (const Case& c : cases) {
        UserDefaults::standard().removePersistentDomain();
        AnalyticsTestSupport::allow({kEvents[0], kEvents[1], kEvents[2]});
        UserDefaults::standard().set("is_app_install_event_already_sent", c.stored);
        login = new LoginViewController(clock);
        showInMainWindow(login);
        Recorder recorder;
        ASSERT_TRUE(signInWithDemoAccount()) << c.name;
        QStringList events;
        for (const auto& sent : recorder.sent) {
            events.append(sent.event);
        }
        EXPECT_EQ(events.contains("VPNApp_Install"), c.install) << c.name;
        EXPECT_EQ(events.last(), QStringLiteral("VPNApp_Login")) << c.name;
        EXPECT_TRUE(UserDefaults::standard().holdsBool("is_app_install_event_already_sent")) << c.name;
    }
}

TEST_F(SignInScreenTest, ARefusalShowsTheBackEndsMessageAndReportsTheFailure) {
    Recorder recorder;
    LogCapture log;
    type(demo.value("email").toString(), QStringLiteral("not-the-password"));
    login->loginButton()->click();
    const auto [title, message] = waitForAlert();
    EXPECT_EQ(title, QStringLiteral("Error"));
    EXPECT_EQ(message, QStringLiteral("The email address or password is incorrect."));
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(login); }));
    EXPECT_TRUE(login->loginButton()->isEnabled());
    // The fields keep their texts for another try.
    EXPECT_EQ(login->usernameTextField()->stringValue(), demo.value("email").toString());
    EXPECT_EQ(login->passwordTextField()->text(), QStringLiteral("not-the-password"));
    EXPECT_EQ(UserDefaults::standard().object("App_LoginErrorMessage"), QVariant(message));
    EXPECT_FALSE(UserDefaults::standard().contains("isUserLoggedIn"));

    ASSERT_EQ(recorder.sent.size(), 1);
    EXPECT_EQ(recorder.sent.first().event, QStringLiteral("VPNApp_LoginFailed"));
    const QVariantMap properties = recorder.sent.first().properties;
    EXPECT_EQ(properties.value("App_Email"), QVariant(demo.value("email").toString()));
    EXPECT_EQ(properties.value("App_Username"), QVariant(demo.value("email").toString()));
    EXPECT_EQ(properties.value("App_HttpStatusCode").toLongLong(), 1);
    EXPECT_TRUE(properties.value("App_HttpResponse").toString().contains(message));
    EXPECT_EQ(properties.value("App_LoginApiUrl"), QVariant(devserver.baseURL(true) + "users/login"));
    EXPECT_EQ(properties.value("App_DomainIP"), QVariant(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(properties.value("App_LoginErrorMessage"), QVariant(message));
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        EXPECT_FALSE(it.value().toString().contains("not-the-password")) << it.key().toStdString();
    }
    EXPECT_FALSE(log.text().contains("not-the-password"));
    ASSERT_TRUE(devserver.logSentinel());
    EXPECT_TRUE(requestsTo(devserver, kRegisterPath).isEmpty());
}

// A keyboard user signs in with Space on the button and is refused, or the back end cannot be
// reached: once the alert is answered with the keyboard, the keyboard is back on the button for
// another try.
TEST_F(SignInScreenTest, AfterARefusalOrAFailureTheKeyboardIsBackOnTheButton) {
    QWidget* window = login->view()->window();
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    for (const bool down : {false, true}) {
        const char* name = down ? "the back end down" : "refused";
        if (down) {
            ASSERT_TRUE(takeDevServerDownAfterAToken(devserver));
        }
        type(demo.value("email").toString(), QStringLiteral("not-the-password"));
        ASSERT_TRUE(pressWithTheKeyboard(login->loginButton())) << name;
        EXPECT_EQ(waitForAlert().first, QStringLiteral("Error")) << name;
        ASSERT_TRUE(answerAlertWithTheKeyboard(window)) << name;
        EXPECT_TRUE(waitUntil([&] { return overlayIsDown(login); })) << name;
        EXPECT_TRUE(waitUntil([&] { return login->loginButton()->hasFocus(); }))
            << name << ": the keyboard is on "
            << FocusMarks::accessibleName(QApplication::focusWidget()).toStdString();
    }
}

TEST_F(SignInScreenTest, RefusalMessagesOfEveryShape) {
    // Markup naming a local file (a named pipe that sees any reader) is shown as written.
    NamedPipeProbe pipe;
    ASSERT_TRUE(pipe.isMade());
    const QString markup = "<img src=\"" + pipe.path() + "\"><b>Refused</b>";
    const QString acute(QChar(0x0301));
    const QString alternating = QString::fromUtf8("a\u03B1").repeated(16000);
    struct Case {
        const char* name;
        QVariant message;
        QString shown; // empty: no sheet, nothing stored
    };
    const Case cases[] = {
        {"a text", QStringLiteral("Account suspended."), QStringLiteral("Account suspended.")},
        // Shapes that would hold the window: the sheet shows (and the defaults keep) what the gate made
        // of them, a letter with 30 of its marks, the alternating text in lines of few items up to the
        // cap's length.
        {"a letter under 100,000 marks", QString("a" + acute.repeated(100000)), "a" + acute.repeated(30)},
        {"Latin and Greek alternating 16,000 times", alternating,
         OutsideText::admit(alternating, OutsideText::Kind::Message).rawString()},
        {"markup naming a local file", markup, markup},
        {"a list", QVariantList{QStringLiteral("First."), QStringLiteral("Second.")},
         QStringLiteral("First.")},
        {"an empty list", QVariantList{}, QString()},
        {"a number", qint64(7), QString()},
        {"absent", QVariant(), QString()},
    };
    login->view();
    login->usernameTextField()->setStringValue("someone");
    for (const Case& c : cases) {
        UserDefaults::standard().remove("App_LoginErrorMessage");
        Recorder recorder;
        QVariantMap header{{QStringLiteral("code"), qint64(3)}};
        if (c.message.isValid()) {
            header.insert(QStringLiteral("message"), c.message);
        }
        auto reply = std::make_shared<AuthResponse>();
        ASSERT_TRUE(
            reply->parse({{QStringLiteral("header"), header}, {QStringLiteral("body"), QVariantMap()}}));
        login->handleLoginReply(reply, std::make_shared<AuthInput>());
        if (c.shown.isEmpty()) {
            EXPECT_FALSE(alertIsUp()) << c.name;
            EXPECT_FALSE(UserDefaults::standard().contains("App_LoginErrorMessage")) << c.name;
        } else {
            // The text field reads a line separator back as a new line.
            const QString shown = waitForAlert().second;
            EXPECT_EQ(shown, QString(c.shown).replace(QChar(QChar::LineSeparator), u'\n')) << c.name;
            EXPECT_LE(shown.size(), 4096) << c.name;
            EXPECT_LE(TextDocumentShape::longestMarkRun(shown), 30) << c.name;
            EXPECT_LE(TextDocumentShape::lineItems(shown).mostRuns, 130) << c.name;
            alert()->grab();
            EXPECT_EQ(pipe.readerOpens(), 0) << c.name;
            EXPECT_EQ(UserDefaults::standard().object("App_LoginErrorMessage"), QVariant(c.shown)) << c.name;
        }
        ASSERT_EQ(recorder.sent.size(), 1) << c.name;
        EXPECT_EQ(recorder.sent.first().properties.value("App_HttpStatusCode").toLongLong(), 3) << c.name;
        ASSERT_TRUE(closeAlerts());
    }
    // A header without an integer code ends the attempt and does nothing else.
    Recorder recorder;
    auto reply = std::make_shared<AuthResponse>();
    ASSERT_TRUE(reply->parse(
        {{QStringLiteral("header"), QVariantMap{{QStringLiteral("code"), QStringLiteral("0")}}}}));
    login->handleLoginReply(reply, std::make_shared<AuthInput>());
    EXPECT_TRUE(recorder.sent.isEmpty());
    EXPECT_FALSE(alertIsUp());
    EXPECT_TRUE(login->loginButton()->isEnabled());
}

TEST_F(SignInScreenTest, ATransportFailureShowsItsDescription) {
    Recorder recorder;
    ASSERT_TRUE(takeDevServerDownAfterAToken(devserver));
    type("demo", "secret-typed");
    login->loginButton()->click();
    const auto [title, message] = waitForAlert();
    EXPECT_EQ(title, QStringLiteral("Error"));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(login); }));
    EXPECT_TRUE(login->loginButton()->isEnabled());
    EXPECT_EQ(UserDefaults::standard().object("App_LoginErrorMessage"), QVariant(message));
    ASSERT_EQ(recorder.sent.size(), 1);
    EXPECT_LT(recorder.sent.first().properties.value("App_HttpStatusCode").toLongLong(), 0);
    EXPECT_FALSE(recorder.sent.first().properties.contains("App_HttpResponse"));
}

TEST_F(SignInScreenTest, WithoutATokenTheAttemptTimesOut) {
    // The gate keeps the continuation, as one whose token request failed never runs it. devserver
    // stays up, so that its log would show a sign-in sent after all.
    std::function<void()> heldContinuation;
    login->setAccessTokenGate(
        [&](std::function<void()> continuation) { heldContinuation = std::move(continuation); });
    type(demo.value("email").toString(), password());
    login->loginButton()->click();
    EXPECT_FALSE(overlayIsDown(login));
    clock.advance(RequestAttempt::defaultTimeoutMs - 1);
    EXPECT_FALSE(alertIsUp());
    EXPECT_FALSE(login->loginButton()->isEnabled());
    clock.advance(1);
    const auto [title, message] = waitForAlert();
    EXPECT_EQ(title, QStringLiteral("Error"));
    EXPECT_EQ(message, QStringLiteral("The request timed out."));
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(login); }));
    EXPECT_TRUE(login->loginButton()->isEnabled());
    ASSERT_TRUE(answerAlert(true));

    // A token that turns up after the time-out sends nothing.
    ASSERT_TRUE(heldContinuation);
    heldContinuation();
    EXPECT_FALSE(alertIsUp());
    EXPECT_TRUE(login->loginButton()->isEnabled());
    ASSERT_TRUE(devserver.logSentinel());
    EXPECT_TRUE(requestsTo(devserver, kLoginPath).isEmpty());
}

// An account signed in and out on this computer: a failed sign-in after that goes out under the
// anonymous identity of nobody signed in (as at a signed-out launch), not the earlier account's, and
// blanks no profile.
TEST_F(SignInScreenTest, AFailedSignInAfterASignOutGoesOutAnonymous) {
    Recorder recorder;
    UserDefaults::standard().set("iClientId", qint64(4242));
    UserDefaults::standard().set("isUserLoggedIn", true);
    MixpanelManager::shared().trackLogin(4242);
    ASSERT_EQ(recorder.identified.last(), QStringLiteral("4242"));
    ASSERT_TRUE(MixpanelManager::shared().identifiesAnAccount());
    recorder.identified.clear();
    program().delegate->logoutUserFromApplication();
    recorder.sent.clear();

    type(demo.value("email").toString(), QStringLiteral("not-the-password"));
    login->loginButton()->click();
    EXPECT_EQ(waitForAlert().first, QStringLiteral("Error"));
    ASSERT_EQ(recorder.sent.size(), 1);
    EXPECT_EQ(recorder.sent.first().event, QStringLiteral("VPNApp_LoginFailed"));
    EXPECT_FALSE(recorder.sent.first().properties.contains("App_UserClientId"));
    // The sign-out made the identity anonymous, and nothing named an account since.
    EXPECT_EQ(recorder.identified, QStringList{MixpanelManager::anonymousId()});
    EXPECT_FALSE(MixpanelManager::shared().identifiesAnAccount());
}

// A sign-out comes while the sign-in's reply is on its way, so the session the sign-in began in is
// over: the reply signs nobody in and stores nothing, and the screen is ready for another try.
TEST_F(SignInScreenTest, ASignInReplyAfterASignOutSignsNobodyIn) {
    ASSERT_TRUE(devserver.control({{"primary", QJsonObject{{"delayMs", 1500}}}}));
    type(demo.value("email").toString(), password());
    login->loginButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !requestsTo(devserver, kLoginPath).isEmpty(); }));
    AccountSession::end();

    // The reply has come once the overlay is down (or the screen went with a sign-in).
    ASSERT_TRUE(waitUntil([&] { return login.isNull() || overlayIsDown(login); }));
    ASSERT_FALSE(login.isNull()) << "the reply signed the account in";
    EXPECT_TRUE(login->loginButton()->isEnabled());
    EXPECT_FALSE(qobject_cast<ViewController*>(program().windowController->contentViewController()));
    const UserDefaults& defaults = UserDefaults::standard();
    for (const char* key :
         {"sEmail", "iClientId", "sVPNUserName", "isSavedPwdEnc", "isUserLoggedIn", "sUuid"}) {
        EXPECT_FALSE(defaults.contains(QString::fromLatin1(key))) << key;
    }
    EXPECT_FALSE(TestSupport::readSecret(QStringLiteral("sVPNPassword")).has_value());
    ASSERT_TRUE(devserver.logSentinel());
    EXPECT_TRUE(requestsTo(devserver, kRegisterPath).isEmpty());
}

// The cut-off banners the program shows, wherever they are.
int cutOffBanners() {
    int found = 0;
    for (const QWidget* widget : QApplication::allWidgets()) {
        found += widget->objectName() == QStringLiteral("cutOffBanner") ? 1 : 0;
    }
    return found;
}

// The launch with nobody signed in asked for the cut-off times, and the anonymous reply named dates
// that put up the notice, a limit and an address. Then an account signs in whose own reply names
// only its member-area address: the account's window is not covered, and what is stored is its
// reply's alone.
TEST_F(SignInScreenTest, TheAnonymousCutOffReplyIsNoPartOfTheAccountThatSignsIn) {
    const QJsonObject anonymous{{"pre_cutoff_datetime", "2020-01-01 00:00:00"},
                                {"post_cutoff_datetime", "2099-01-01 00:00:00"},
                                {"connection_count", 3},
                                {"member_area_url", "http://127.0.0.1:9/anonymous-members"}};
    ASSERT_TRUE(devserver.control({{"account", QJsonObject{{"cutOff", anonymous}}}}));
    bool tokenCame = false;
    program().delegate->createAccessToken([&tokenCame] { tokenCame = true; });
    ASSERT_TRUE(waitUntil([&] { return tokenCame; }));
    CutOffManager& cutOff = CutOffManager::shared();
    cutOff.fetchCutOffTimes();
    ASSERT_TRUE(waitUntil([&] { return cutOff.isInPreCutOffPeriod(); }));

    const QJsonObject ofTheAccount{{"pre_cutoff_datetime", QJsonValue::Null},
                                   {"post_cutoff_datetime", QJsonValue::Null},
                                   {"connection_count", QJsonValue::Null},
                                   {"member_area_url", "http://127.0.0.1:9/account-members"}};
    ASSERT_TRUE(devserver.control({{"account", QJsonObject{{"cutOff", ofTheAccount}}}}));
    ASSERT_TRUE(signInWithDemoAccount());
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(cutOffBanners(), 0);

    ASSERT_TRUE(waitUntil([&] { return requestsTo(devserver, kCutOffPath).size() == 2; }));
    ASSERT_TRUE(waitUntil([] { return HttpRequestManager::callsInFlight() == 0; }));
    EXPECT_EQ(cutOff.memberAreaURL(), QStringLiteral("http://127.0.0.1:9/account-members"));
    EXPECT_FALSE(cutOff.preCutOffDate().has_value());
    EXPECT_FALSE(cutOff.postCutOffDate().has_value());
    EXPECT_FALSE(CutOffManager::connectionCountLimitKey.isStored());
}

// The same anonymous request, held by the back end until the account has signed in and stored its
// own reply: when it lands, it is the reply of a session that is over, and stores nothing.
TEST_F(SignInScreenTest, AnAnonymousCutOffReplyHeldAcrossTheSignInStoresNothing) {
    const auto reply = [](const QJsonObject& body) {
        return RawHttpServer::jsonReply(
            QJsonDocument(QJsonObject{{"header", QJsonObject{{"code", 0}, {"message", ""}}}, {"body", body}})
                .toJson(QJsonDocument::Compact));
    };
    const QByteArray anonymous = reply({{"pre_cutoff_datetime", "2020-01-01 00:00:00"},
                                        {"post_cutoff_datetime", "2099-01-01 00:00:00"},
                                        {"connection_count", 3},
                                        {"member_area_url", "http://127.0.0.1:9/anonymous-members"}});
    const QByteArray ofTheAccount = reply({{"member_area_url", "http://127.0.0.1:9/account-members"}});
    RawHttpServer server;
    server.setResponder([&](const RawRequest& request) {
        if (server.requests().size() == 1) {
            return RawHttpServer::Answer{anonymous, false, 0, true};
        }
        const bool cutOffTimes = request.target().contains("getCutOffTime");
        return RawHttpServer::Answer{cutOffTimes ? ofTheAccount : reply({}), false, 0, false};
    });
    ASSERT_TRUE(EndpointRegistry::setCurrentBaseURL(server.baseURL()));
    AccessTokenState::shared().qrt_tokenType = QStringLiteral("Bearer");
    AccessTokenState::shared().qrt_accessToken = QStringLiteral("test-access-token");
    CutOffManager& cutOff = CutOffManager::shared();
    cutOff.fetchCutOffTimes();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));

    // The back end's sign-in reply reaches the screen: the account signs in.
    auto signedIn = std::make_shared<AuthResponse>();
    ASSERT_TRUE(signedIn->parse({{"header", QVariantMap{{"code", 0}, {"message", ""}}},
                                 {"body", QVariantMap{{"iClientId", 5353},
                                                      {"sEmail", "account@example.com"},
                                                      {"sVPNUserName", "account-vpn"}}}}));
    login->handleLoginReply(signedIn, std::make_shared<AuthInput>());
    ASSERT_TRUE(waitUntil([&] { return cutOff.memberAreaURL().contains("account-members"); }));

    server.releaseHeld();
    ASSERT_TRUE(waitUntil([] { return HttpRequestManager::callsInFlight() == 0; }));
    EXPECT_EQ(cutOff.memberAreaURL(), QStringLiteral("http://127.0.0.1:9/account-members"));
    EXPECT_FALSE(cutOff.preCutOffDate().has_value());
    EXPECT_FALSE(CutOffManager::connectionCountLimitKey.isStored());
}

// A click and the eye's accessible actions (toggle, press) do the same: one change each time.
TEST_F(SignInScreenTest, TheEyeCopiesThePasswordBothWays) {
    const QString ways[] = {QStringLiteral("click"), AccessibleActions::toggle(), AccessibleActions::press()};
    for (const QString& way : ways) {
        SCOPED_TRACE(way.toStdString());
        QAbstractButton* eye = login->passwordEyeButton();
        int clicks = 0;
        const QMetaObject::Connection counting =
            QObject::connect(eye, &QAbstractButton::clicked, [&clicks] { ++clicks; });
        const auto operate = [&way, eye] {
            if (way == QStringLiteral("click")) {
                eye->click();
            } else {
                EXPECT_TRUE(AccessibleActions::perform(eye, way));
            }
        };
        login->passwordTextField()->setText("abc");
        EXPECT_EQ(login->passwordEyeImageName(), QStringLiteral("passwordEye"));
        EXPECT_FALSE(AccessibleActions::checked(eye));
        operate();
        EXPECT_TRUE(login->isPasswordShown());
        EXPECT_EQ(login->passwordEyeImageName(), QStringLiteral("passwordEyeShown"));
        EXPECT_TRUE(AccessibleActions::checked(eye));
        EXPECT_TRUE(login->showPasswordTextfield()->isVisible());
        EXPECT_FALSE(login->passwordTextField()->isVisible());
        EXPECT_EQ(login->showPasswordTextfield()->stringValue(), QStringLiteral("abc"));
        login->showPasswordTextfield()->setStringValue("abcd");
        operate();
        EXPECT_FALSE(login->isPasswordShown());
        EXPECT_FALSE(AccessibleActions::checked(eye));
        EXPECT_EQ(login->passwordTextField()->text(), QStringLiteral("abcd"));
        EXPECT_TRUE(login->passwordTextField()->isVisible());
        EXPECT_EQ(clicks, 2);
        QObject::disconnect(counting);
    }
}

// Shown and hidden again, after a refused sign-in too, the password is in one field at a time: the
// field that hides it is empty while the other shows it, the shown copy is emptied when it is hidden,
// and then no accessible object of any window answers it (the masked field reads as its marks).
TEST_F(SignInScreenTest, AHiddenPasswordIsReadFromNoAccessibleObject) {
    const QString secret = QStringLiteral("Sec-ret9x");
    const auto objectsAnswering = [&secret] { return AccessibleTree::everyText().filter(secret); };
    for (const bool refusedWhileShown : {false, true}) {
        SCOPED_TRACE(refusedWhileShown ? "a sign-in refused while shown" : "shown and hidden");
        type(demo.value("email").toString(), secret);
        EXPECT_TRUE(objectsAnswering().isEmpty())
            << "typed, masked: " << objectsAnswering().join(u'|').toStdString();
        login->passwordEyeButton()->click();
        ASSERT_TRUE(login->isPasswordShown());
        EXPECT_EQ(login->showPasswordTextfield()->stringValue(), secret);
        EXPECT_TRUE(login->passwordTextField()->text().isEmpty()) << "a second copy while shown";
        if (refusedWhileShown) {
            login->loginButton()->click();
            EXPECT_EQ(waitForAlert().second, QStringLiteral("The email address or password is incorrect."));
            ASSERT_TRUE(waitUntil([&] { return overlayIsDown(login); }));
            ASSERT_TRUE(answerAlert(true));
        }
        login->passwordEyeButton()->click();
        ASSERT_FALSE(login->isPasswordShown());
        EXPECT_EQ(login->passwordTextField()->text(), secret) << "the password was lost";
        EXPECT_TRUE(login->showPasswordTextfield()->stringValue().isEmpty());
        EXPECT_TRUE(objectsAnswering().isEmpty())
            << "hidden again: " << objectsAnswering().join(u'|').toStdString();
    }
}

TEST_F(SignInScreenTest, EachFieldsFocusLightsItsContainer) {
    QWidget* window = login->view()->window();
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    const QColor lit(39, 171, 247);
    const auto colourOf = [](QFrame* container) {
        return container->property("borderColor").value<QColor>();
    };
    struct Case {
        const char* field;
        QWidget* widget;
        QFrame* lit;
        QFrame* idle;
    };
    const Case cases[] = {
        {"user name", login->usernameTextField(), login->usernameTxtFieldContainer(),
         login->passwordTxtFieldContainer()},
        {"masked password", login->passwordTextField(), login->passwordTxtFieldContainer(),
         login->usernameTxtFieldContainer()},
        {"user name again", login->usernameTextField(), login->usernameTxtFieldContainer(),
         login->passwordTxtFieldContainer()},
        {"plain password", login->showPasswordTextfield(), login->passwordTxtFieldContainer(),
         login->usernameTxtFieldContainer()},
    };
    for (const Case& c : cases) {
        if (c.widget == login->showPasswordTextfield()) {
            login->passwordEyeButton()->click();
        }
        c.widget->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(waitUntil([&] { return c.widget->hasFocus(); })) << c.field;
        EXPECT_EQ(colourOf(c.lit), lit) << c.field;
        EXPECT_NE(colourOf(c.idle), lit) << c.field;
    }
}

TEST_F(SignInScreenTest, TheForgottenPasswordScreenOpensOnceAtATime) {
    EXPECT_FALSE(login->shouldPerformSegue(QStringLiteral("anything")));
    EXPECT_TRUE(login->shouldPerformSegue(LoginViewController::dismissingSegue));
    ASSERT_TRUE(login->performSegue(LoginViewController::forgetPasswordSegue));
    ASSERT_EQ(login->presentedViewControllers().size(), 1);
    EXPECT_TRUE(qobject_cast<ForgetPasswordViewController*>(login->presentedViewControllers().first()));
    EXPECT_FALSE(login->performSegue(LoginViewController::forgetPasswordSegue));
    EXPECT_EQ(login->presentedViewControllers().size(), 1);
    // Closed by its Back button or by its window, it goes, and what was typed with it.
    QPointer<ForgetPasswordViewController> forget =
        qobject_cast<ForgetPasswordViewController*>(login->presentedViewControllers().first());
    forget->usernameTextField()->setStringValue(QStringLiteral("someone@example.test"));
    const QPointer<QWidget> field = forget->usernameTextField();
    // Clicked from the event loop, as in a run (what is let go later is let go there).
    QMetaObject::invokeMethod(forget->backButton(), &QAbstractButton::click, Qt::QueuedConnection);
    EXPECT_TRUE(waitUntil([&] { return login->presentedViewControllers().isEmpty(); }));
    EXPECT_TRUE(!field || FieldText::of(field).isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !forget; }));

    ASSERT_TRUE(login->performSegue(LoginViewController::forgetPasswordSegue));
    forget = qobject_cast<ForgetPasswordViewController*>(login->presentedViewControllers().value(0));
    ASSERT_TRUE(forget);
    forget->view()->window()->close();
    EXPECT_TRUE(waitUntil([&] { return login->presentedViewControllers().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return !forget; }));
}

// The text buttons of the sign-in and forgotten-password screens show where the keyboard is, as the
// toolkit's other buttons do: a flat stock button draws no mark of the focus at all, the stock tool
// button of the password's eye only a faint one.
TEST_F(SignInScreenTest, TheTextButtonsShowTheKeyboardsFocus) {
    QWidget* window = login->view()->window();
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    const auto button = [](QWidget* view, const char* title) {
        const QList<QAbstractButton*> buttons = view->findChildren<QAbstractButton*>();
        const auto found = std::find_if(buttons.cbegin(), buttons.cend(), [title](QAbstractButton* b) {
            return b->text() == QLatin1String(title);
        });
        return found == buttons.cend() ? nullptr : *found;
    };
    const auto showsAMark = [&button](QWidget* view, const char* title) {
        QAbstractButton* control = button(view, title);
        ASSERT_TRUE(control) << title;
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return control->hasFocus(); })) << title;
        const FocusMarks::Stop stop{control, control->grab().toImage()};
        control->clearFocus();
        EXPECT_TRUE(FocusMarks::showedTheRing(stop)) << title << " shows no clear mark of the focus";
    };
    for (const char* title : {"Forgot password?", "Close", "Show"}) {
        showsAMark(login->view(), title);
    }
    // The forgotten-password screen's, once it is up in front.
    ForgetPasswordViewController* forget = presentForgottenPassword();
    ASSERT_TRUE(forget);
    showsAMark(forget->view(), "Back");
}

// Tab round the sign-in screen: the keyboard starts in the first field, and every stop draws the
// toolkit's ring where the keyboard is (the stock tool button of the password's eye drew a faint
// grey box of its own).
TEST_F(SignInScreenTest, EveryStopShowsTheToolkitsRingAndTheFirstFieldHasTheKeyboard) {
    QWidget* window = login->view()->window();
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    EXPECT_EQ(QApplication::focusWidget(), login->usernameTextField());
    // The keyboard brings the focus back to the first field.
    login->usernameTextField()->clearFocus();
    login->usernameTextField()->setFocus(Qt::TabFocusReason);
    const QList<FocusMarks::Stop> stops = FocusMarks::tabRound();
    EXPECT_EQ(FocusMarks::names(stops), (QStringList{"Email or Username", "Password", "Show password",
                                                     "Forgot password?", "Sign In", "Close"}));
    QApplication::focusWidget()->clearFocus();
    for (const FocusMarks::Stop& stop : stops) {
        EXPECT_TRUE(FocusMarks::showedTheRing(stop))
            << FocusMarks::accessibleName(stop.control).toStdString() << " shows no ring";
    }
}

// The forgotten-password screen is one to fill in: it opens with the keyboard in its field.
TEST_F(SignInScreenTest, TheForgottenPasswordScreenOpensWithTheKeyboardInItsField) {
    ForgetPasswordViewController* forget = presentForgottenPassword();
    ASSERT_TRUE(forget);
    forget->backButtonAction();
}

// Return on a screen's focused button sends its form once, as Space does: the forgotten-password
// screen (a dialog, whose buttons have no default) and the sign-in screen.
TEST_F(SignInScreenTest, ReturnOnTheFocusedButtonSendsTheFormOnce) {
    ForgetPasswordViewController* forget = presentForgottenPassword();
    ASSERT_TRUE(forget);
    forget->usernameTextField()->setStringValue(QStringLiteral("demo@example.com"));
    ASSERT_TRUE(pressWithTheKeyboard(forget->resetPasswordButton(), Qt::Key_Return));
    EXPECT_EQ(waitForAlert().first, QStringLiteral("Success"));
    ASSERT_TRUE(answerAlert(true));
    ASSERT_TRUE(devserver.logSentinel());
    EXPECT_EQ(requestsTo(devserver, kResetPath).size(), 1);
    forget->backButtonAction();

    QWidget* window = login->view()->window();
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    type(demo.value("email").toString(), password());
    ASSERT_TRUE(pressWithTheKeyboard(login->loginButton(), Qt::Key_Return));
    ASSERT_TRUE(waitUntil(
        [] { return qobject_cast<ViewController*>(program().windowController->contentViewController()); }));
    ASSERT_TRUE(devserver.logSentinel());
    EXPECT_EQ(requestsTo(devserver, kLoginPath).size(), 1);
    // The Sign In button the keyboard was on has gone with its screen: the keyboard is on the first
    // control of the new main content, where a screen reader finds it.
    auto* content = qobject_cast<ViewController*>(program().windowController->contentViewController());
    EXPECT_TRUE(waitUntil([content] {
        const QWidget* focused = QApplication::focusWidget();
        return focused && focused->isVisible() && content->view()->isAncestorOf(focused);
    })) << "the keyboard is on "
        << FocusMarks::accessibleName(QApplication::focusWidget()).toStdString();
}

// Return held with Shift, Ctrl or Alt on the forgotten-password screen's focused Reset Password (a
// dialog's button, which the toolkit clicks on every Return whatever the modifiers): one request
// and one alert, which stays up however long the key is held.
TEST_F(SignInScreenTest, ReturnHeldWithAModifierOnResetPasswordSendsOnceAndTheAlertStays) {
    ForgetPasswordViewController* forget = presentForgottenPassword();
    ASSERT_TRUE(forget);
    int sent = 0;
    for (const Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        SCOPED_TRACE("modifier " + std::to_string(modifier));
        forget->usernameTextField()->setStringValue(QStringLiteral("demo@example.com"));
        QWidget* window = forget->resetPasswordButton()->window();
        window->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
        forget->resetPasswordButton()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return forget->resetPasswordButton()->hasFocus(); }));
        // As X11 sends a held key: presses, none marked as a repeat, the first ones while the
        // request is on its way.
        WindowKeys::deliver(window, Qt::Key_Return, {QEvent::KeyPress, 1000}, modifier);
        WindowKeys::deliver(window, Qt::Key_Return, {QEvent::KeyPress, 1500}, modifier);
        ASSERT_EQ(waitForAlert().first, QStringLiteral("Success"));
        // The alert comes with the keyboard on its OK; the repeats follow it there (marked: off X11
        // an unmarked press in another window counts as a press of its own).
        alert()->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(alert()));
        for (const quint64 at : {1540, 1580, 1620}) {
            WindowKeys::deliver(alert(), Qt::Key_Return, {QEvent::KeyPress, at, true}, modifier);
        }
        WindowKeys::deliver(alert(), Qt::Key_Return, {QEvent::KeyRelease, 1700}, modifier);
        EXPECT_TRUE(alertIsUp()) << "a repeat answered the alert";
        ASSERT_TRUE(answerAlert(true));
        ASSERT_TRUE(devserver.logSentinel());
        EXPECT_EQ(requestsTo(devserver, kResetPath).size(), ++sent);
    }
    forget->backButtonAction();
}

// Return in a field of the sign-in screen signs in, as its button does: in the e-mail field, the
// masked password and the shown one, once however long the key is held, whether or not the toolkit
// marks its repeats.
class ReturnInAFieldTest : public SignInScreenTest, public testing::WithParamInterface<const char*> {};

TEST_P(ReturnInAFieldTest, SignsInOnceHoweverLongTheKeyIsHeld) {
    const std::string field = GetParam();
    QWidget* window = login->view()->window();
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    type(demo.value("email").toString(), password());
    if (field == "shown password") {
        login->eyePasswordAction();
    }
    QWidget* target = field == "e-mail"            ? static_cast<QWidget*>(login->usernameTextField())
                      : field == "masked password" ? static_cast<QWidget*>(login->passwordTextField())
                                                   : static_cast<QWidget*>(login->showPasswordTextfield());
    target->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([target] { return target->hasFocus(); }));
    // As the window system hands a held key over: to the window, the first repeats unmarked.
    struct Step {
        QEvent::Type type;
        quint64 timestamp;
        bool markedRepeat;
    };
    for (const Step& step : {Step{QEvent::KeyPress, 1000, false}, Step{QEvent::KeyPress, 1500, false},
                             Step{QEvent::KeyPress, 1540, true}, Step{QEvent::KeyRelease, 1600, false}}) {
        QKeyEvent key(step.type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), step.markedRepeat);
        key.setTimestamp(step.timestamp);
        QApplication::sendEvent(window->windowHandle(), &key);
    }
    ASSERT_TRUE(waitUntil(
        [] { return qobject_cast<ViewController*>(program().windowController->contentViewController()); }));
    ASSERT_TRUE(devserver.logSentinel());
    EXPECT_EQ(requestsTo(devserver, kLoginPath).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Fields, ReturnInAFieldTest,
                         testing::Values("e-mail", "masked password", "shown password"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             QString name = QString::fromLatin1(param.param);
                             return name.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).toStdString();
                         });

class ForgetPasswordScreenTest : public SignInScreenTest {
protected:
    void SetUp() override {
        SignInScreenTest::SetUp();
        forget = new ForgetPasswordViewController(clock);
        showInMainWindow(forget);
    }
    QPointer<ForgetPasswordViewController> forget;
};

TEST_F(ForgetPasswordScreenTest, TheFieldsFocusLightsItsContainerForGood) {
    QWidget* window = forget->view()->window();
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    // The screen opens with the keyboard in its field, which lights the container.
    ASSERT_TRUE(waitUntil([&] { return forget->usernameTextField()->hasFocus(); }));
    EXPECT_EQ(forget->usernameTxtFieldContainer()->property("borderColor").value<QColor>(),
              QColor(39, 171, 247));
    forget->resetPasswordButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return forget->resetPasswordButton()->hasFocus(); }));
    EXPECT_EQ(forget->usernameTxtFieldContainer()->property("borderColor").value<QColor>(),
              QColor(39, 171, 247))
        << "nothing takes the light away";
}

TEST_F(ForgetPasswordScreenTest, TheAddressIsCheckedBeforeAnythingIsSent) {
    struct Case {
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"", "Please provide email"},
        {"   ", "Please provide email"},
        {"demo", "Please provide valid email address"},
        {"demo@example", "Please provide valid email address"},
        {"demo@example.com ", "Please provide valid email address"},
    };
    for (const Case& c : cases) {
        forget->usernameTextField()->setStringValue(QString::fromUtf8(c.typed));
        forget->resetPasswordButton()->click();
        const auto [title, message] = waitForAlert();
        EXPECT_EQ(title, QStringLiteral("Error")) << c.typed;
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.typed;
        EXPECT_TRUE(waitUntil([&] { return overlayIsDown(forget); }));
        ASSERT_TRUE(answerAlert(true));
    }
    ASSERT_TRUE(devserver.logSentinel());
    EXPECT_TRUE(requestsTo(devserver, kTokenPath).isEmpty());
}

TEST_F(ForgetPasswordScreenTest, TheResetRequestCrossesTheWireAndShowsSuccess) {
    forget->usernameTextField()->setStringValue(QStringLiteral("demo@example.com"));
    forget->resetPasswordButton()->click();
    EXPECT_FALSE(forget->resetPasswordButton()->isEnabled());
    const auto [title, message] = waitForAlert();
    EXPECT_EQ(title, QStringLiteral("Success"));
    EXPECT_EQ(message, QStringLiteral("We have e-mailed your password reset link."));
    EXPECT_TRUE(forget->usernameTextField()->stringValue().isEmpty());
    EXPECT_TRUE(forget->resetPasswordButton()->isEnabled());
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(forget); }));

    const QList<QJsonObject> resets = requestsTo(devserver, kResetPath);
    ASSERT_EQ(resets.size(), 1);
    EXPECT_EQ(resets.first().value("method").toString(), QStringLiteral("POST"));
    const QJsonObject body = resets.first().value("body").toObject();
    EXPECT_EQ(body.value("sEmail").toString(), QStringLiteral("demo@example.com"));
    EXPECT_EQ(body.value("sDeviceType").toString(), QStringLiteral("mac"));
    EXPECT_EQ(body.value("sLocale").toString(), QStringLiteral("en"));
    EXPECT_FALSE(body.value("sDateTime").toString().isEmpty());
    EXPECT_FALSE(body.value("sSignature").toString().isEmpty());
    EXPECT_TRUE(resets.first().value("signatureValid").toBool(true));
}

// A keyboard user asks for the reset with Space on the button and the back end cannot be reached:
// once the alert is answered with the keyboard, the keyboard is back on the button.
TEST_F(ForgetPasswordScreenTest, AfterAFailureTheKeyboardIsBackOnTheButton) {
    QWidget* window = forget->view()->window();
    window->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(window));
    ASSERT_TRUE(takeDevServerDownAfterAToken(devserver));
    forget->usernameTextField()->setStringValue(QStringLiteral("demo@example.com"));
    QPushButton* button = forget->resetPasswordButton();
    ASSERT_TRUE(pressWithTheKeyboard(button));
    EXPECT_EQ(waitForAlert().first, QStringLiteral("Error"));
    ASSERT_TRUE(answerAlertWithTheKeyboard(window));
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(forget); }));
    EXPECT_TRUE(waitUntil([&] { return button->hasFocus(); }))
        << "the keyboard is on " << FocusMarks::accessibleName(QApplication::focusWidget()).toStdString();
}

TEST_F(ForgetPasswordScreenTest, FailureAndTimeOutTakeTheOverlayDown) {
    // A transport failure shows the error's full description.
    ASSERT_TRUE(takeDevServerDownAfterAToken(devserver));
    forget->usernameTextField()->setStringValue(QStringLiteral("demo@example.com"));
    forget->resetPasswordButton()->click();
    auto [title, message] = waitForAlert();
    EXPECT_EQ(title, QStringLiteral("Error"));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error Domain=HttpRequestManager Code=-")))
        << message.toStdString();
    EXPECT_TRUE(forget->resetPasswordButton()->isEnabled());
    EXPECT_EQ(forget->usernameTextField()->stringValue(), QStringLiteral("demo@example.com"));
    ASSERT_TRUE(answerAlert(true));

    // No token: the time-out ends the attempt.
    clearToken();
    forget->resetPasswordButton()->click();
    EXPECT_FALSE(overlayIsDown(forget));
    clock.advance(RequestAttempt::defaultTimeoutMs);
    std::tie(title, message) = waitForAlert();
    EXPECT_EQ(title, QStringLiteral("Error"));
    EXPECT_TRUE(message.contains(QStringLiteral("Code=-1001"))) << message.toStdString();
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(forget); }));
    EXPECT_TRUE(forget->resetPasswordButton()->isEnabled());
}

} // namespace
