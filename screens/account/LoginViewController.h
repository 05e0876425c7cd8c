#pragma once

#include "RequestAttempt.h"
#include "api/Service.h"
#include "app/shell/BaseViewController.h"
#include "platform/Clock.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"
#include "ui/TRSecureTextField.h"
#include "ui/TRSecureTextFieldDelegate.h"
#include "ui/TRTextField.h"
#include "ui/TRTextFieldDelegate.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class ApiError;
class AuthInput;
class AuthResponse;

// The sign-in screen: e-mail address or user name and password of a service account. A sign-in
// passes the access-token gate, then the account service's login; on success the account is saved,
// the install (first time on this machine) and login events are sent, the user counts as signed in,
// the device is registered with the same device id and token, the fields are cleared, the cut-off
// times are fetched and the window gets a fresh main content. A refusal or failure shows its text in
// an "Error" sheet, is stored under "App_LoginErrorMessage" and sends "VPNApp_LoginFailed".
//
// The gate reports no failed token request: an attempt that has had no answer after the request
// time-out (30 s) takes the overlay down and shows the time-out error. Main thread only.
class LoginViewController : public BaseViewController,
                            public TRTextFieldDelegate,
                            public TRSecureTextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString forgetPasswordSegue = QStringLiteral("forgetPasswordSegue");
    static inline const QString dismissingSegue = QStringLiteral("dismissing");

    using AccessTokenGate = RequestAttempt::AccessTokenGate;

    explicit LoginViewController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~LoginViewController() override;

    void setAccessTokenGate(AccessTokenGate gate) { m_accessTokenGate = std::move(gate); }
    void setRequestTimeoutMs(int milliseconds) { m_attempt.setTimeoutMs(milliseconds); }
    Service& service() { return m_service; }

    // The view's controls; none before the view is loaded.
    TRTextField* usernameTextField() const override { return m_usernameTextField; }
    TRTextField* showPasswordTextfield() const { return m_showPasswordTextfield; }
    TRSecureTextField* passwordTextField() const { return m_passwordTextField; }
    QFrame* usernameTxtFieldContainer() const { return m_usernameTxtFieldContainer; }
    QFrame* passwordTxtFieldContainer() const { return m_passwordTxtFieldContainer; }
    TRButton* loginButton() const { return m_loginButton; }
    QPushButton* forgetPassButton() const { return m_forgetPassButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    TRButton* passwordEyeButton() const { return m_passwordEyeButton; }
    TRLabel* versionLabel() const { return m_versionLabel; }
    bool isPasswordShown() const { return m_isPasswordShown; }
    // The name of the eye button's image: "passwordEye" while masked, "passwordEyeShown" while shown.
    const QString& passwordEyeImageName() const { return m_eyeImageName; }

    // The sign-in button.
    void signInAction();
    // Sends the sign-in through the gate (no network: the no-internet alert instead).
    void requestLogin(const std::shared_ptr<AuthInput>& input);
    // The eye button: masked <-> shown, the text copied across.
    void eyePasswordAction();
    void highlightUsernameContainer() override;
    void highlightPasswordContainer() override;
    // The fields' focus reports: the user-name field lights its container, any other field the
    // password container. The end of an edit changes nothing.
    void textFieldDidBecomeActive(TRTextField* field) override;
    void textFieldDidEndEditing(TRTextField* field) override { Q_UNUSED(field); }

    // The segue rule: "forgetPasswordSegue" only while this screen presents nothing, "dismissing"
    // always, any other never.
    bool shouldPerformSegue(const QString& identifier) const;
    // Performs the segue when the rule allows it; true when it was performed.
    bool performSegue(const QString& identifier);

    // The reply of the sign-in (any HTTP status of 200-299): the header's code decides between the
    // refusal and the signed-in steps.
    void handleLoginReply(const std::shared_ptr<AuthResponse>& reply,
                          const std::shared_ptr<AuthInput>& input);

    // The failure report of an attempt: "VPNApp_LoginFailed" with the field's text, the code, the
    // reply, the sign-in address and the address its host resolves to; never the password.
    void trackLoginFailure(qint64 code, const AuthResponse* reply);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    // The keyboard in the first field.
    void viewDidAppear() override;
    // Return or Enter in a field signs in, as the Sign In button does: once however long the key is
    // held, and not while an attempt is on its way.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpView();
    void handleFailure(const ApiError& error);
    // Saves the account, then the steps of a sign-in that follow it.
    void signedIn(const AuthResponse& reply, const AuthInput& input);

    Service m_service;
    AccessTokenGate m_accessTokenGate;
    RequestAttempt m_attempt;

    QPointer<TRTextField> m_usernameTextField;
    QPointer<TRTextField> m_showPasswordTextfield;
    QPointer<TRSecureTextField> m_passwordTextField;
    QPointer<QFrame> m_usernameTxtFieldContainer;
    QPointer<QFrame> m_passwordTxtFieldContainer;
    QPointer<TRButton> m_loginButton;
    QPointer<QPushButton> m_forgetPassButton;
    QPointer<QPushButton> m_closeButton;
    QPointer<TRLabel> m_versionLabel;
    QPointer<TRButton> m_passwordEyeButton;
    QString m_eyeImageName;
    bool m_isPasswordShown = false;
};
