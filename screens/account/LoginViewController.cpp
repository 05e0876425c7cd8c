/*
 * Runs the sign-in form from its widgets to the finished sign-in. An attempt goes from
 * signInAction through requestLogin, which waits for the access-token gate, calls the login
 * service and hands the outcome to handleLoginReply or handleFailure. The ticket from m_attempt
 * ties the time-out, the reply and the error together, so that one of them finishes the attempt
 * and the others are dropped. The sign-in button stays disabled while an attempt runs, and each
 * way of finishing has to enable it again. The password sits in one of two fields, and
 * m_isPasswordShown says which. Controls exist only once the view is loaded, so methods that may
 * run earlier call view() first.
 */
#include "LoginViewController.h"

#include "AccountLog.h"
#include "api/ApiError.h"
#include "api/EndpointRegistry.h"
#include "api/Misc.h"
#include "api/OutsideTextKeys.h"
#include "api/ReplyValue.h"
#include "api/analytics/AnalyticsClient.h"
#include "api/analytics/MixpanelManager.h"
#include "api/services/AuthInput.h"
#include "api/services/AuthResponse.h"
#include "api/services/AuthService.h"
#include "app/AccountSignIn.h"
#include "app/AppDelegate.h"
#include "app/ScreenHelpers.h"
#include "app/Storyboard.h"
#include "app/cutoff/CutOffManager.h"
#include "platform/AccountSession.h"
#include "platform/DefaultsKeys.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "platform/Uuid.h"
#include "ui/DisplaySelection.h"
#include "ui/FieldLimits.h"
#include "ui/ScreenFields.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"
#include "vpn/AppManager.h"
#include "vpn/CommonMethod.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <type_traits>

namespace {

// These names are also the state of the eye button: eyePasswordAction compares m_eyeImageName with
// kEyeMasked to decide which way to switch.
const QString kEyeMasked = QStringLiteral("passwordEye");
const QString kEyeShown = QStringLiteral("passwordEyeShown");

// Written into style sheets through QColor::name(), so 39, 171, 247 comes out as #27abf7.
const QColor kLoginFocusedBorder(39, 171, 247);
const QColor kIdleBorder(132, 137, 141);
const QColor kLoginButtonColor(242, 118, 36);

// Replaces the container's whole style sheet, so any other style set on that frame would be lost
// here. The selector uses the object name to keep the border on this frame; a bare QFrame rule
// would also reach frames inside it.
void setBorderColor(QFrame* container, const QColor& color) {
    if (!container) {
        return;
    }
    // Keeps the colour readable as a property, with no need to parse it back out of the style
    // sheet.
    container->setProperty("borderColor", color);
    container->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 4px; }")
                                 .arg(container->objectName(), color.name()));
}

// The header's "message": a text, or the first element of a non-empty list of texts; through the
// gate as the reply is read.
std::optional<OutsideText> headerMessage(const QVariantMap& header) {
    // A missing key gives an invalid QVariant, which is neither of the list types tested below.
    const QVariant message = header.value(QStringLiteral("message"));
    if (const auto text = ReplyValue::outsideText(message, OutsideText::Kind::Message)) {
        return text;
    }
    if (message.typeId() == QMetaType::QVariantList || message.typeId() == QMetaType::QStringList) {
        const QVariantList list = message.toList();
        if (!list.isEmpty()) {
            // One element that is not a string rejects the whole list, although only the first is
            // used: ["a", "b"] gives "a", while ["a", 5] gives nothing.
            for (const QVariant& element : list) {
                if (element.typeId() != QMetaType::QString) {
                    return std::nullopt;
                }
            }
            return ReplyValue::outsideText(list.first(), OutsideText::Kind::Message);
        }
    }
    return std::nullopt;
}

// A frameless field of the toolkit, its placeholder also its accessible name.
template <class Field> Field* makeField(const QString& placeholder, QWidget* parent) {
    auto* field = new Field(parent);
    field->setPlaceholderString(placeholder);
    // The two kinds of field turn their frame off through different calls. With if constexpr only
    // the branch that fits Field is compiled; a plain if would fail to build for one of them.
    if constexpr (std::is_base_of_v<QLineEdit, Field>) {
        field->setFrame(false);
    } else {
        field->setFrameShape(QFrame::NoFrame);
    }
    field->setMinimumHeight(32);
    return field;
}

// The name is required: setBorderColor builds its selector from it, and without one the border
// rule would match nothing.
QFrame* makeContainer(const QString& name, QWidget* parent) {
    auto* container = new QFrame(parent);
    container->setObjectName(name);
    return container;
}

} // namespace

LoginViewController::LoginViewController(Clock& clock, QObject* parent)
    : BaseViewController(parent)
    , m_attempt(clock) {
    // As a member, m_attempt is destroyed before the QObject base deletes its children, so having
    // this as parent does not lead to a second delete.
    m_attempt.setParent(this);
    // The default gate; setAccessTokenGate can put another in its place, which then serves the
    // attempts started after that.
    m_accessTokenGate = RequestAttempt::applicationGate();
    setTitle(QStringLiteral("Sign In"));
}

LoginViewController::~LoginViewController() {
    // However the screen goes (closed, or with the main content it lay in), nothing typed into it is
    // left in the display's selection.
    if (isViewLoaded()) {
        // Guarded by isViewLoaded because view() loads the view on demand, and the form would
        // otherwise be built just to be emptied.
        ScreenFields::empty(view());
    }
}

// Only creates and lays out the controls; their behaviour is wired in setUpView. All of them
// descend from the returned view and are deleted with it, at which point the QPointer members turn
// null.
QWidget* LoginViewController::loadView() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("LoginView"));
    view->setMinimumSize(420, 420);
    view->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(48, 32, 48, 24);
    layout->setSpacing(14);

    auto* heading = new TRLabel(QStringLiteral("Sign In"), view);
    QFont headingFont = heading->font();
    headingFont.setPointSize(20);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading);
    layout->addSpacing(10);

    m_usernameTxtFieldContainer = makeContainer(QStringLiteral("usernameTxtFieldContainer"), view);
    auto* usernameLayout = new QHBoxLayout(m_usernameTxtFieldContainer);
    usernameLayout->setContentsMargins(8, 2, 8, 2);
    m_usernameTextField =
        makeField<TRTextField>(QStringLiteral("Email or Username"), m_usernameTxtFieldContainer);
    m_usernameTextField->setMaxLength(FieldLimits::accountName);
    usernameLayout->addWidget(m_usernameTextField);
    layout->addWidget(m_usernameTxtFieldContainer);

    m_passwordTxtFieldContainer = makeContainer(QStringLiteral("passwordTxtFieldContainer"), view);
    auto* passwordLayout = new QHBoxLayout(m_passwordTxtFieldContainer);
    passwordLayout->setContentsMargins(8, 2, 4, 2);
    // The masked and the plain field share one slot in the row, and only one of them is visible at
    // a time.
    m_passwordTextField =
        makeField<TRSecureTextField>(QStringLiteral("Password"), m_passwordTxtFieldContainer);
    m_showPasswordTextfield = makeField<TRTextField>(QStringLiteral("Password"), m_passwordTxtFieldContainer);
    // Both fields need the same limit: eyePasswordAction moves the text between them, and a
    // shorter limit on one would cut the password on a switch.
    m_passwordTextField->setMaxLength(FieldLimits::password);
    m_showPasswordTextfield->setMaxLength(FieldLimits::password);
    m_showPasswordTextfield->hide();
    m_passwordEyeButton = new TRButton(QString(), m_passwordTxtFieldContainer);
    m_passwordEyeButton->setText(QStringLiteral("Show"));
    m_passwordEyeButton->setAccessibleName(QStringLiteral("Show password"));
    m_passwordEyeButton->setCheckable(true);
    m_passwordEyeButton->setFlat(true);
    // Return belongs to eventFilter. With auto-default off, the button does not answer to it even
    // if the view is placed in a dialog.
    m_passwordEyeButton->setAutoDefault(false);
    // Has to agree with the starting state: the plain field hidden and m_isPasswordShown false.
    // Otherwise the first press of the eye button would switch the wrong way.
    m_eyeImageName = kEyeMasked;
    passwordLayout->addWidget(m_passwordTextField);
    passwordLayout->addWidget(m_showPasswordTextfield);
    passwordLayout->addWidget(m_passwordEyeButton);
    layout->addWidget(m_passwordTxtFieldContainer);

    m_forgetPassButton = new TRButton(QStringLiteral("Forgot password?"), view);
    m_forgetPassButton->setFlat(true);
    m_forgetPassButton->setAutoDefault(false);
    layout->addWidget(m_forgetPassButton, 0, Qt::AlignRight);

    m_loginButton = new TRButton(QStringLiteral("Sign In"), view);
    m_loginButton->setAutoDefault(false);
    m_loginButton->setMinimumHeight(40);
    layout->addWidget(m_loginButton);

    m_closeButton = new TRButton(QStringLiteral("Close"), view);
    m_closeButton->setFlat(true);
    m_closeButton->setAutoDefault(false);
    layout->addWidget(m_closeButton, 0, Qt::AlignHCenter);

    layout->addStretch(1);
    m_versionLabel = new TRLabel(view);
    m_versionLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_versionLabel);
    return view;
}

// Called with the controls in place, which setUpView uses without null checks. The Auth service is
// loaded here because requestLogin and signedIn take it from m_service.
void LoginViewController::viewDidLoad() {
    m_service.loadService(ServiceId::Auth);
    m_service.loadService(ServiceId::GetAllData);
    setUpView();
}

void LoginViewController::viewDidAppear() {
    focusFirstField(m_usernameTextField);
}

void LoginViewController::setUpView() {
    // The screen takes the fields' focus reports, and Return in them (no button is a default button:
    // the screen is no dialog).
    for (QWidget* field :
         std::initializer_list<QWidget*>{m_usernameTextField, m_showPasswordTextfield, m_passwordTextField}) {
        field->installEventFilter(this);
    }
    m_usernameTextField->setDelegate(this);
    m_showPasswordTextfield->setDelegate(this);
    m_passwordTextField->setDelegate(this);
    // Half the minimum height gives fully rounded ends: a height of 40 makes a radius of 20.
    const int radius = m_loginButton->minimumHeight() / 2;
    // The first arg() fills both places marked %1 with the colour, the second fills %2 with the
    // radius. The disabled rule keeps the same background and only fades the text, so the button
    // does not change colour during an attempt.
    m_loginButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: white; border-radius: %2px; }"
                       "QPushButton:disabled { background-color: %1; color: rgba(255, 255, 255, 140); }")
            .arg(kLoginButtonColor.name())
            .arg(radius));
    setBorderColor(m_usernameTxtFieldContainer, kIdleBorder);
    setBorderColor(m_passwordTxtFieldContainer, kIdleBorder);

    // The lambdas drop the checked flag that clicked carries. With this as context object, the
    // connections end when the controller is destroyed.
    connect(m_loginButton, &QPushButton::clicked, this, [this] { signInAction(); });
    connect(m_passwordEyeButton, &QPushButton::clicked, this, [this] { eyePasswordAction(); });
    connect(m_forgetPassButton, &QPushButton::clicked, this, [this] { performSegue(forgetPasswordSegue); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { performSegue(dismissingSegue); });
}

bool LoginViewController::eventFilter(QObject* watched, QEvent* event) {
    // The type first: a field being destroyed still passes its events here, when it is no field.
    if (event->type() == QEvent::KeyPress &&
        (watched == m_usernameTextField || watched == m_showPasswordTextfield ||
         watched == m_passwordTextField)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the numeric keypad arrives with KeypadModifier, so that flag is masked out
        // before the test. Return with Shift, Ctrl or another modifier is not taken and goes on to
        // the base class.
        if (isReturn && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat() && m_loginButton && m_loginButton->isEnabled()) {
                signInAction();
            }
            // The key is consumed even when it starts nothing, on auto-repeat or with the button
            // disabled, so a held Return does not travel on to the field.
            return true;
        }
    }
    return BaseViewController::eventFilter(watched, event);
}

void LoginViewController::textFieldDidBecomeActive(TRTextField* field) {
    // The null test matters before the view is loaded: m_usernameTextField is null then too, and a
    // null field would compare equal to it.
    if (field && field == m_usernameTextField) {
        highlightUsernameContainer();
    } else {
        highlightPasswordContainer();
    }
}

// Sets both borders each time, so just one container is lit in whatever order the focus reports
// arrive.
void LoginViewController::highlightUsernameContainer() {
    setBorderColor(m_usernameTxtFieldContainer, kLoginFocusedBorder);
    setBorderColor(m_passwordTxtFieldContainer, kIdleBorder);
}

void LoginViewController::highlightPasswordContainer() {
    setBorderColor(m_usernameTxtFieldContainer, kIdleBorder);
    setBorderColor(m_passwordTxtFieldContainer, kLoginFocusedBorder);
}

void LoginViewController::eyePasswordAction() {
    // Loads the view if needed; the fields used below are null until then.
    view();
    if (m_eyeImageName == kEyeMasked) {
        m_eyeImageName = kEyeShown;
        // The password lives in one field at a time: the field that hides it keeps no copy (a
        // text set again keeps no undo history either) while the other shows it.
        m_showPasswordTextfield->setStringValue(m_passwordTextField->text());
        m_passwordTextField->setText(QString());
        m_showPasswordTextfield->show();
        m_passwordTextField->hide();
        // signInAction reads the password from the field this flag points to, so it has to change
        // together with the move of the text.
        m_isPasswordShown = true;
        m_passwordEyeButton->setText(QStringLiteral("Hide"));
        m_passwordEyeButton->setAccessibleName(QStringLiteral("Hide password"));
        // A click has already toggled the checkable button, but a call from code has not; setting
        // the state outright makes both end the same.
        m_passwordEyeButton->setChecked(true);
    } else {
        m_eyeImageName = kEyeMasked;
        // What was selected of the password shown goes from the display's selection with it.
        DisplaySelection::giveUpIfFrom(m_showPasswordTextfield->stringValue());
        m_passwordTextField->setText(m_showPasswordTextfield->stringValue());
        m_showPasswordTextfield->setStringValue(QString());
        m_passwordTextField->show();
        m_showPasswordTextfield->hide();
        m_isPasswordShown = false;
        m_passwordEyeButton->setText(QStringLiteral("Show"));
        m_passwordEyeButton->setAccessibleName(QStringLiteral("Show password"));
        m_passwordEyeButton->setChecked(false);
    }
}

// Checks the fields, locks the form and builds the input. From requestLogin on, each outcome has
// to release the overlay and the button.
void LoginViewController::signInAction() {
    view();
    // Sent as typed; white space alone is nothing typed.
    const QString username = m_usernameTextField->stringValue();
    // The trimmed text serves only for this test: " bob " is sent with its spaces, while "   "
    // brings the alert.
    if (username.trimmed().isEmpty()) {
        showAlert(QStringLiteral("Error"), L("Please provide valid email or username."));
        return;
    }
    // The field not in use is empty, so reading the wrong one would look like a missing password.
    const QString password =
        m_isPasswordShown ? m_showPasswordTextfield->stringValue() : m_passwordTextField->text();
    if (password.trimmed().isEmpty()) {
        showAlert(QStringLiteral("Error"), L("Please provide password"));
        return;
    }
    // The overlay first: it takes the keyboard from the button (to give it back when the attempt
    // ends); a button disabled while it has the keyboard would hand it on to the next control.
    showHUD();
    // This also blocks Return in the fields, since eventFilter asks whether the button is enabled
    // before it signs in.
    m_loginButton->setEnabled(false);

    // Shared because it has to outlive this method: the gate and the reply callback hold it until
    // the answer has been handled.
    auto input = std::make_shared<AuthInput>();
    input->email = username;
    input->password = password;
    // Made anew for each attempt. The same input object reaches AccountSignIn after the reply, so
    // later steps see the ids that were sent with the login.
    input->deviceId = Uuid::makeString();
    input->deviceToken = Uuid::makeString();
    input->deviceType = QStringLiteral("mac");
    // Set before the signatures, which are both computed from this one value; reading the clock
    // again for them could give a time that differs from the one sent.
    input->dateTime = Misc::currentDateTime();
    input->locale = QStringLiteral("en");
    input->signature = Misc::requestSignature(*input->dateTime);
    input->sPE = Misc::peSignature(*input->dateTime);
    requestLogin(input);
}

// Can be called without signInAction, so it loads the view itself before it touches the button.
void LoginViewController::requestLogin(const std::shared_ptr<AuthInput>& input) {
    view();
    // Tested before an attempt begins, so there is no ticket to end on this way out.
    if (!AppManager::isNetworkReachable()) {
        hideHUDAndEnable(m_loginButton);
        showNoInternetAlert();
        return;
    }
    // The ticket stands for this attempt. Whichever of time-out, reply or error comes first uses
    // it up, and the later ones find it no longer current and do nothing.
    const quint64 ticket = m_attempt.begin([this] {
        qCDebug(lcAccount) << "the sign-in had no answer in time; given up";
        handleFailure(ApiError::transport(ApiError::TimedOut));
    });
    // The gate and the service may call back after the screen has been closed and deleted; the
    // QPointer is null then, and each callback tests it before anything else.
    const QPointer<LoginViewController> self(this);
    // Taken before the request leaves, so that a sign-out during the wait shows up as a session
    // that is no longer current.
    const AccountSession::Ref session = AccountSession::current();
    m_accessTokenGate([self, ticket, input, session] {
        if (!self || !self->m_attempt.isCurrent(ticket)) {
            return; // given up, or a newer attempt runs
        }
        const std::shared_ptr<AuthService> service = self->m_service.authService;
        if (!service) {
            qCDebug(lcAccount) << "no account service; the sign-in is not sent";
            // Ended before the failure is reported, so the time-out cannot report the same attempt
            // again.
            self->m_attempt.end(ticket);
            self->handleFailure(ApiError::transport(ApiError::RequestNotFormed));
            return;
        }
        service->login(
            *input,
            [self, ticket, input, session](const std::shared_ptr<AuthResponse>& reply) {
                // end() does two jobs: it tells whether this attempt is still the live one, and it
                // closes it so the time-out no longer applies.
                if (!self || !self->m_attempt.end(ticket)) {
                    return;
                }
                if (!session->isCurrent()) {
                    // A sign-out came while the reply was on its way: it signs nobody in.
                    qCDebug(lcAccount) << "a sign-in reply after a sign-out; nothing saved";
                    // The attempt is already ended at this point, so no other callback would take
                    // the overlay down or enable the button.
                    self->hideHUDAndEnable(self->m_loginButton);
                    return;
                }
                self->handleLoginReply(reply, input);
            },
            [self, ticket](const ApiError& error) {
                // No session check here, unlike the reply: an error signs nobody in.
                if (self && self->m_attempt.end(ticket)) {
                    self->handleFailure(error);
                }
            });
    });
}

// Reached only with a current attempt when it comes from requestLogin. The form is released before
// the code is examined, so that the user can try again whatever the reply holds.
void LoginViewController::handleLoginReply(const std::shared_ptr<AuthResponse>& reply,
                                           const std::shared_ptr<AuthInput>& input) {
    view();
    m_loginButton->setEnabled(true);
    // A null reply and a code that is not an integer both end up as no value.
    const std::optional<qint64> code =
        reply ? ReplyValue::integer(reply->header.value(QStringLiteral("code"))) : std::nullopt;
    hideHUD();
    if (!code) {
        qCDebug(lcAccount) << "a sign-in reply without an integer code";
        return;
    }
    // Zero means signed in. Any other code is a refusal: it is tracked whether or not the header
    // carries a text, but only a text is shown and stored.
    if (*code != 0) {
        if (const std::optional<OutsideText> message = headerMessage(reply->header)) {
            showAlert(QStringLiteral("Error"), *message);
            DefaultsKeys::loginErrorMessage.set(*message);
        }
        trackLoginFailure(*code, reply.get());
        return;
    }
    // The reply cannot be null here, since a code was read from it.
    signedIn(*reply, *input);
}

void LoginViewController::signedIn(const AuthResponse& reply, const AuthInput& input) {
    AccountSignIn signIn(m_service.authService, CutOffManager::shared(), MixpanelManager::shared());
    // When this returns false the remaining steps are skipped: the fields keep their text and the
    // screen stays.
    if (!signIn.signIn(reply.user, input)) {
        return;
    }
    ScreenFields::empty(view());
    // Last: the new main content replaces the one that presents this screen, which may delete it.
    if (AppDelegate* delegate = AppDelegate::shared(); delegate && delegate->tarvoWindowController()) {
        // No member may be touched after this call, and handleLoginReply accordingly does nothing
        // more once signedIn returns.
        delegate->tarvoWindowController()->showMainContent();
    }
}

// The common end for a time-out, a missing service and a request error; refusals by the service go
// through handleLoginReply instead. The user sees the same text that is stored.
void LoginViewController::handleFailure(const ApiError& error) {
    hideHUDAndEnable(m_loginButton);
    const OutsideText description = OutsideText::composed(error.localizedDescription(), {});
    showAlert(QStringLiteral("Error"), description);
    DefaultsKeys::loginErrorMessage.set(description);
    trackLoginFailure(error.code(), nullptr);
}

void LoginViewController::trackLoginFailure(qint64 code, const AuthResponse* reply) {
    QVariantMap properties;
    // Null when the view has not been loaded; the event is then sent without these two properties.
    if (m_usernameTextField) {
        properties.insert(QStringLiteral("App_Email"), m_usernameTextField->stringValue());
        properties.insert(QStringLiteral("App_Username"), m_usernameTextField->stringValue());
    }
    // Holds the code from the reply's header for a refusal, and the ApiError code when
    // handleFailure reports.
    properties.insert(QStringLiteral("App_HttpStatusCode"), code);
    // handleFailure passes no reply, and a reply may come without a body; the property is left out
    // in both cases.
    if (reply && reply->response) {
        properties.insert(
            QStringLiteral("App_HttpResponse"),
            QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(*reply->response)).toJson(QJsonDocument::Compact)));
    }
    const QString loginAddress = EndpointRegistry::currentBaseURL() +
                                 EndpointRegistry::endpoint(EndpointRegistry::Endpoint::user_login);
    const QUrl url(loginAddress, QUrl::StrictMode);
    // A valid URL need not have a host: a relative address such as "login" parses but leaves
    // nothing to look up, so both address properties are omitted.
    if (url.isValid() && !url.host().isEmpty()) {
        properties.insert(QStringLiteral("App_LoginApiUrl"), loginAddress);
        // Empty when the host does not resolve.
        properties.insert(QStringLiteral("App_DomainIP"),
                          CommonMethod::lookupHostIPAddressForHost(url.host()));
    }
    // The blank profile is an account's: with the anonymous identity of nobody signed in (after a
    // sign-out, as at a signed-out launch) there is no profile to blank, and no earlier account's
    // may be touched.
    AnalyticsClient* client = AnalyticsClient::mainInstance();
    if (client && MixpanelManager::shared().identifiesAnAccount()) {
        client->peopleSet(QStringLiteral("name"), QStringLiteral(" "));
        client->peopleSet(QStringLiteral("Email"), QStringLiteral(" "));
    }
    MixpanelManager::shared().trackLoginFailed(properties);
}

bool LoginViewController::shouldPerformSegue(const QString& identifier) const {
    if (identifier == forgetPasswordSegue) {
        // Keeps a second press from opening another window over the one already presented.
        return presentedViewControllers().isEmpty();
    }
    return identifier == dismissingSegue;
}

// The buttons call this directly, so the rule is applied here and not left to the caller.
bool LoginViewController::performSegue(const QString& identifier) {
    if (!shouldPerformSegue(identifier)) {
        return false;
    }
    if (identifier == dismissingSegue) {
        dismiss();
        return true;
    }
    // Only forgetPasswordSegue can get this far: the rule refused unknown names and dismissing has
    // returned.
    auto* destination = Storyboard::main().instantiate<PlatformViewController>(
        QStringLiteral("ForgetPasswordViewController"));
    if (!destination) {
        return false;
    }
    // With this screen as parent, the destination is also deleted if the screen goes first.
    destination->setParent(this);
    // Made for this opening: it goes when its window closes.
    connect(destination, &PlatformViewController::presentationDidEnd, destination, &QObject::deleteLater);
    presentAsModalWindow(destination);
    return true;
}
