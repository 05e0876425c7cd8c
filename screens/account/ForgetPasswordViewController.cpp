/*
 * Takes an e-mail address and asks the service to reset its password. submit() checks the text,
 * puts up the overlay, disables the button and opens an attempt; the request then waits at the
 * gate before it goes to the service. The attempt's ticket decides whether an outcome still
 * counts, and handleReply() or handleFailure() then enables the button and takes the overlay down,
 * so the user can try again. A missing service and a time-out also go through handleFailure(), as
 * transport errors.
 */
#include "ForgetPasswordViewController.h"

#include "AccountLog.h"
#include "api/ApiError.h"
#include "api/Misc.h"
#include "api/ReplyValue.h"
#include "api/services/AuthResponse.h"
#include "api/services/AuthService.h"
#include "api/services/ResetPasswordInput.h"
#include "app/AppDelegate.h"
#include "app/ScreenHelpers.h"
#include "platform/Bundle.h"
#include "ui/FieldLimits.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kResetFocusedBorder(39, 171, 247);
const QColor kResetButtonColor(242, 118, 36);

} // namespace

ForgetPasswordViewController::ForgetPasswordViewController(Clock& clock, QObject* parent)
    : BaseViewController(parent)
    , m_attempt(clock) {
    m_attempt.setParent(this);
    m_accessTokenGate = RequestAttempt::applicationGate();
    setTitle(QStringLiteral("Forgot Password"));
}

ForgetPasswordViewController::~ForgetPasswordViewController() = default;

QWidget* ForgetPasswordViewController::loadView() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("ForgetPasswordView"));
    view->setMinimumSize(420, 360);
    view->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(48, 24, 48, 24);
    layout->setSpacing(14);

    m_backButton = new TRButton(QStringLiteral("Back"), view);
    m_backButton->setFlat(true);
    m_backButton->setAutoDefault(false);
    layout->addWidget(m_backButton, 0, Qt::AlignLeft);

    auto* heading = new TRLabel(QStringLiteral("Forgot Password"), view);
    QFont headingFont = heading->font();
    headingFont.setPointSize(18);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading);

    m_usernameTxtFieldContainer = new QFrame(view);
    // The style sheet set in textFieldDidBecomeActive() selects this object name, so the two must
    // stay the same; otherwise the border would not show.
    m_usernameTxtFieldContainer->setObjectName(QStringLiteral("usernameTxtFieldContainer"));
    auto* fieldLayout = new QHBoxLayout(m_usernameTxtFieldContainer);
    fieldLayout->setContentsMargins(8, 2, 8, 2);
    m_usernameTextField = new TRTextField(m_usernameTxtFieldContainer);
    m_usernameTextField->setPlaceholderString(QStringLiteral("Email"));
    m_usernameTextField->setFrameShape(QFrame::NoFrame);
    m_usernameTextField->setMinimumHeight(32);
    m_usernameTextField->setMaxLength(FieldLimits::emailAddress);
    fieldLayout->addWidget(m_usernameTextField);
    layout->addWidget(m_usernameTxtFieldContainer);

    m_resetPasswordButton = new TRButton(QStringLiteral("Reset Password"), view);
    m_resetPasswordButton->setAutoDefault(false);
    // Return in the field asks for the reset, in the window the screen is shown in.
    m_resetPasswordButton->setDefault(true);
    m_resetPasswordButton->setMinimumHeight(40);
    layout->addWidget(m_resetPasswordButton);

    layout->addStretch(1);
    m_versionLabel = new TRLabel(view);
    m_versionLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_versionLabel);
    return view;
}

void ForgetPasswordViewController::viewDidAppear() {
    focusFirstField(m_usernameTextField);
}

void ForgetPasswordViewController::viewDidLoad() {
    m_service.loadService(ServiceId::Auth);
    // Makes the field report its focus to this controller, which then lights the container.
    m_usernameTextField->setDelegate(this);
    // The minimum height is known before the first layout, while the real height is not: 0.15 of
    // 40 gives a radius of 6 pixels.
    const int radius = qRound(0.15 * m_resetPasswordButton->minimumHeight());
    m_resetPasswordButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: white; border-radius: %2px; }")
            .arg(kResetButtonColor.name())
            .arg(radius));
    // Without a version string in the bundle the label shows its prefix with nothing after it.
    m_versionLabel->setText(
        QStringLiteral("Version : ") +
        Bundle::main().infoString(QStringLiteral("CFBundleShortVersionString")).value_or(QString()));
    connect(m_resetPasswordButton, &QPushButton::clicked, this, [this] { submit(); });
    connect(m_backButton, &QPushButton::clicked, this, [this] { backButtonAction(); });
}

void ForgetPasswordViewController::textFieldDidBecomeActive(TRTextField* field) {
    // The null test matters because a QPointer whose field is gone equals a null argument; without
    // it the lines below would run with no field.
    if (field && field == m_usernameTextField) {
        // Nothing resets the colour once the field had the focus.
        m_usernameTxtFieldContainer->setProperty("borderColor", kResetFocusedBorder);
        // The selector names this one frame, so the text field inside it gets no border from this
        // rule.
        m_usernameTxtFieldContainer->setStyleSheet(
            QStringLiteral("QFrame#usernameTxtFieldContainer { border: 1px solid %1; border-radius: 4px; }")
                .arg(kResetFocusedBorder.name()));
    }
}

void ForgetPasswordViewController::backButtonAction() {
    dismiss();
}

void ForgetPasswordViewController::submit() {
    view();
    // The text is judged and sent as typed; trimming serves the empty test alone.
    const QString email = m_usernameTextField->stringValue();
    if (email.trimmed().isEmpty()) { // white space alone is nothing typed
        showAlert(QStringLiteral("Error"), QStringLiteral("Please provide email"));
        return;
    }
    if (!isValidEmail(email)) {
        showAlert(QStringLiteral("Error"), QStringLiteral("Please provide valid email address"));
        return;
    }
    // The overlay first: it takes the keyboard from the button (to give it back when the request
    // ends); a button disabled while it has the keyboard would hand it on to the next control.
    showHUD();
    m_resetPasswordButton->setEnabled(false);

    auto input = std::make_shared<ResetPasswordInput>();
    input->email = email;
    input->deviceType = QStringLiteral("mac");
    // Set before the signature, which is computed from this same value.
    input->dateTime = Misc::currentDateTime();
    input->locale = QStringLiteral("en");
    input->signature = Misc::requestSignature(*input->dateTime);

    // The attempt is opened before the gate is entered, so the wait for the token counts towards
    // the time-out, which ends like any failed request.
    const quint64 ticket = m_attempt.begin([this] {
        qCDebug(lcAccount) << "the password reset had no answer in time; given up";
        handleFailure(ApiError::transport(ApiError::TimedOut));
    });
    const QPointer<ForgetPasswordViewController> self(this);
    m_accessTokenGate([self, ticket, input] {
        // The token may come after the screen is gone or the attempt has timed out; then nothing
        // is sent.
        if (!self || !self->m_attempt.isCurrent(ticket)) {
            return;
        }
        const std::shared_ptr<AuthService> service = self->m_service.authService;
        if (!service) {
            qCDebug(lcAccount) << "no account service; the password reset is not sent";
            // Closed first, so that the time-out cannot report a second error for the same press.
            self->m_attempt.end(ticket);
            self->handleFailure(ApiError::transport(ApiError::RequestNotFormed));
            return;
        }
        service->forgotPassword(
            *input,
            [self, ticket](const std::shared_ptr<AuthResponse>& reply) {
                // end() tells whether the attempt was still open; an answer that comes after the
                // time-out is dropped, and no second alert appears.
                if (self && self->m_attempt.end(ticket)) {
                    self->handleReply(reply);
                }
            },
            [self, ticket](const ApiError& error) {
                if (self && self->m_attempt.end(ticket)) {
                    self->handleFailure(error);
                }
            });
    });
}

// Code 0 empties the field and titles the alert Success; another code, say 7, keeps the address
// for a further try under Error. A null reply or one without an integer code ends without an
// alert. So does one without a message, though a 0 still empties the field.
void ForgetPasswordViewController::handleReply(const std::shared_ptr<AuthResponse>& reply) {
    // Enabled before the overlay goes, because a disabled button could not take the keyboard back.
    m_resetPasswordButton->setEnabled(true);
    const std::optional<qint64> code =
        reply ? ReplyValue::integer(reply->header.value(QStringLiteral("code"))) : std::nullopt;
    hideHUD();
    if (!code) {
        qCDebug(lcAccount) << "a password-reset reply without an integer code";
        return;
    }
    QString title = QStringLiteral("Error");
    if (*code == 0) {
        m_usernameTextField->clear();
        title = QStringLiteral("Success");
    }
    if (const std::optional<OutsideText> message = ReplyValue::outsideText(
            reply->header.value(QStringLiteral("message")), OutsideText::Kind::Message)) {
        showAlert(title, *message);
    }
}

void ForgetPasswordViewController::handleFailure(const ApiError& error) {
    hideHUDAndEnable(m_resetPasswordButton);
    showAlert(QStringLiteral("Error"), error.description());
}
