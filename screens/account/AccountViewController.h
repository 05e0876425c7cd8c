#pragma once

#include "AccountProfileRows.h"
#include "RequestAttempt.h"
#include "api/Service.h"
#include "app/shell/BaseViewController.h"
#include "platform/Clock.h"
#include "ui/TRButton.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <memory>

class AuthResponse;
class External_Links;

// The account screen: the signed-in account as a table of titles and values, fetched from the back
// end each time the screen is shown; a login button for a signed-out user and a logout button (with
// its confirmation) for a signed-in one; buttons that open the catalogue's download and terms pages
// in the browser (web addresses only). The gate reports no failed token request: a profile request
// that has had no answer after the request time-out takes the overlay down and shows the rows of a
// failed request. Main thread only.
class AccountViewController : public BaseViewController {
    Q_OBJECT
public:
    using AccessTokenGate = RequestAttempt::AccessTokenGate;

    // The outside-link buttons and the attribute of the catalogue's outside links each opens.
    enum class Link { Android, Mac, IOS, Router, BrowserExtension, TermsAndConditions };

    explicit AccountViewController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~AccountViewController() override;

    void setAccessTokenGate(AccessTokenGate gate) { m_accessTokenGate = std::move(gate); }
    void setRequestTimeoutMs(int milliseconds) { m_attempt.setTimeoutMs(milliseconds); }

    QTableWidget* tableView() const { return m_tableView; }
    TRButton* btnLogout() const { return m_btnLogout; }
    TRButton* btnLogin() const { return m_btnLogin; }
    QPushButton* btnPrivacy() const { return m_btnPrivacy; }
    QPushButton* linkButton(Link link) const;
    qint64 clientId() const { return m_clientId; }
    const AccountProfileRows& rows() const { return m_rows; }

    // Requests the profile through the gate and fills the rows from the reply.
    void refreshProfile();
    // Replaces the rows (see AccountProfileRows::profile) and shows them.
    void showProfile(const OutsideText& email, const OutsideText& username, std::optional<qint64> clientId,
                     const std::optional<QString>& status, const OutsideText& plan,
                     const std::optional<OutsideText>& expiry, qint64 premiumStatus);
    // The profile reply (any HTTP status of 200-299). One that holds no account (a refusal, a code
    // that is not the integer 0, a record without a client id) changes nothing: neither the rows nor
    // the stored account. Otherwise the rows follow the account record it carries, and a record with
    // an e-mail address is saved.
    void handleProfileReply(const std::shared_ptr<AuthResponse>& reply);
    // The login button: asks the main content for the sign-in screen.
    void login();
    // The logout button: the confirmation, then logout() on OK.
    void logoutUser();
    // The local part of logging out, then the application delegate's logout.
    void logout();
    // Opens the link's address of the first outside-links row, when it is a web address.
    void openLink(Link link);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void showFailedProfile();
    void reloadData();

    Service m_service;
    AccessTokenGate m_accessTokenGate;
    RequestAttempt m_attempt;
    qint64 m_clientId = 0;
    AccountProfileRows m_rows;
    QList<std::shared_ptr<External_Links>> m_externalLinks;

    QPointer<QTableWidget> m_tableView;
    QPointer<TRButton> m_btnLogout;
    QPointer<TRButton> m_btnLogin;
    QPointer<QPushButton> m_btnPrivacy;
    QList<QPointer<QPushButton>> m_linkButtons;
};
