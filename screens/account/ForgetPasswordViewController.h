#pragma once

#include "RequestAttempt.h"
#include "api/Service.h"
#include "app/shell/BaseViewController.h"
#include "platform/Clock.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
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
class ForgetPasswordViewController : public BaseViewController {
    Q_OBJECT
public:
    using AccessTokenGate = RequestAttempt::AccessTokenGate;

    explicit ForgetPasswordViewController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~ForgetPasswordViewController() override;

    void setAccessTokenGate(AccessTokenGate gate) { m_accessTokenGate = std::move(gate); }
    void setRequestTimeoutMs(int milliseconds) { m_attempt.setTimeoutMs(milliseconds); }
    Service& service() { return m_service; }

    QLineEdit* usernameTextField() const { return m_usernameTextField; }
    QFrame* usernameTxtFieldContainer() const { return m_usernameTxtFieldContainer; }
    QPushButton* resetPasswordButton() const { return m_resetPasswordButton; }
    QPushButton* backButton() const { return m_backButton; }
    QLabel* versionLabel() const { return m_versionLabel; }

    // The reset button.
    void submit();
    // The back button: the screen dismisses itself.
    void backButtonAction();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleReply(const std::shared_ptr<AuthResponse>& reply);
    void handleFailure(const ApiError& error);

    Service m_service;
    AccessTokenGate m_accessTokenGate;
    RequestAttempt m_attempt;

    QPointer<QLineEdit> m_usernameTextField;
    QPointer<QFrame> m_usernameTxtFieldContainer;
    QPointer<QPushButton> m_resetPasswordButton;
    QPointer<QPushButton> m_backButton;
    QPointer<QLabel> m_versionLabel;
};
