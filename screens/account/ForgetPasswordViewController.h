#pragma once

#include "RequestAttempt.h"
#include "api/Service.h"
#include "app/shell/BaseViewController.h"
#include "platform/Clock.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"
#include "ui/TRTextField.h"
#include "ui/TRTextFieldDelegate.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>

class ApiError;
class AuthResponse;

// The forgotten-password screen: asks the back end to send a password-reset e-mail to the address
// typed. The request passes the access-token gate; the reply's message is shown under "Success"
// (the field is then emptied) or "Error". The gate reports no failed token request: an attempt
// that has had no answer after the request time-out (30 s) takes the overlay down and shows the
// time-out error. Main thread only.
class ForgetPasswordViewController : public BaseViewController, public TRTextFieldDelegate {
    Q_OBJECT
public:
    using AccessTokenGate = RequestAttempt::AccessTokenGate;

    explicit ForgetPasswordViewController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~ForgetPasswordViewController() override;

    void setAccessTokenGate(AccessTokenGate gate) { m_accessTokenGate = std::move(gate); }
    void setRequestTimeoutMs(int milliseconds) { m_attempt.setTimeoutMs(milliseconds); }
    Service& service() { return m_service; }

    TRTextField* usernameTextField() const { return m_usernameTextField; }
    QFrame* usernameTxtFieldContainer() const { return m_usernameTxtFieldContainer; }
    TRButton* resetPasswordButton() const { return m_resetPasswordButton; }
    QPushButton* backButton() const { return m_backButton; }
    TRLabel* versionLabel() const { return m_versionLabel; }

    // The reset button.
    void submit();
    // The back button: the screen dismisses itself.
    void backButtonAction();

    // The field's focus lights its container (and the light stays); the end of an edit changes
    // nothing.
    void textFieldDidBecomeActive(TRTextField* field) override;
    void textFieldDidEndEditing(TRTextField* field) override { Q_UNUSED(field); }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    // The keyboard in the e-mail field.
    void viewDidAppear() override;

private:
    void handleReply(const std::shared_ptr<AuthResponse>& reply);
    void handleFailure(const ApiError& error);

    Service m_service;
    AccessTokenGate m_accessTokenGate;
    RequestAttempt m_attempt;

    QPointer<TRTextField> m_usernameTextField;
    QPointer<QFrame> m_usernameTxtFieldContainer;
    QPointer<TRButton> m_resetPasswordButton;
    QPointer<QPushButton> m_backButton;
    QPointer<TRLabel> m_versionLabel;
};
