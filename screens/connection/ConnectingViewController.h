#pragma once

#include "ConnectDialer.h"
#include "PreSharedKeyRequest.h"
#include "app/shell/BaseViewController.h"
#include "platform/AccountSession.h"
#include "ui/TRButton.h"
#include "ui/TRCConnectButtonView.h"
#include "ui/TRLabel.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <type_traits>

class Clock;
class ConnectionAnalytics;
class Service;
class MainWindowInterface;

// The connecting screen, the main content's tab for the connecting phase. Each time it comes on
// screen it starts a new attempt: it picks the route of the user's choice (ConnectRoute), shows
// what it connects to and dials through ConnectDialer while the connecting animation loops. A
// failed dial is reported to analytics, shown in an "Error" sheet and cancelled; the cancel button
// and the flow's own cancels stop the dial and return to the idle phase, once per attempt. While
// an attempt runs, it dials the failover hosts the connection manager posts ("Connecting_Failover").
// Main thread only.
class ConnectingViewController : public BaseViewController {
    Q_OBJECT
public:
    using WindowProvider = std::function<MainWindowInterface*()>;
    // Dials the pre-shared-key route; the default asks the back end for a key (requestPSK).
    using KeyRoute = std::function<void(ConnectingViewController& screen)>;

    static const QString kContactSupportMessage;
    static const QString kTryAgainMessage;
    // A smart-connect or manual dial that found no VPN password (neither this run's nor the
    // keyring's), or a password but no VPN user name.
    static const QString kNoPasswordMessage;
    static const QString kNoUserNameMessage;

    explicit ConnectingViewController(Clock& clock, QObject* parent = nullptr);
    explicit ConnectingViewController(QObject* parent = nullptr);
    ~ConnectingViewController() override;

    // Seams: the SDK (TunnelManager::sharedInstance by default), the main window that shows the
    // sheets (the application delegate's by default), and the key route.
    void setSdkProvider(ConnectDialer::SdkProvider sdk);
    void setWindowProvider(WindowProvider window) { m_window = std::move(window); }
    void setKeyRoute(KeyRoute route) { m_keyRoute = std::move(route); }
    // The access-token gate of the key request (the application delegate's by default).
    void setTokenGate(PreSharedKeyRequest::TokenGate gate);
    // Where failed dials are reported (the program's analytics by default).
    void setAnalytics(ConnectionAnalytics& analytics) { m_analytics = &analytics; }

    TRCConnectButtonView* buttonConnectingView() const { return m_buttonConnectingView; }
    TRButton* buttonCancel() const { return m_buttonCancel; }
    TRLabel* lblCountryName() const { return m_lblCountryName; }
    TRLabel* lblConnectingTo() const { return m_lblConnectingTo; }
    bool alreadyCanceled() const { return m_alreadyCanceled; }
    ConnectDialer& dialer() { return *m_dialer; }

    // The flow's cancel (also the cancel button's): the first of an attempt stops the dial and asks
    // for the idle phase; a later one of the same attempt does nothing, so the cancelled event is
    // sent once.
    void cancelConnecting();
    // The same on a later main-thread turn, for this attempt only.
    void cancelConnectingLater(int milliseconds = 0);
    // The "Error" sheet with one OK button; nothing without a main window.
    void showErrorSheet(const OutsideText& message);
    void showErrorSheet(const QString& ownMessage);
    // A failed dial: analytics "<description> <code>", the sheet, then the cancel two turns later.
    void dialFailed(const std::optional<TunnelError>& error);

    // The key request of the choice, answered by pskSucceeded or pskFailed.
    void requestPSK();
    // A key reply: its credentials are stored (also after a cancel, but never after a sign-out),
    // then the key dial (or the dial by parameters) unless the attempt was cancelled.
    void pskSucceeded(const QVariantMap& body);
    // A refused, failed or timed-out key request: the dial by parameters for a country, city or
    // channel choice, else the sheet and the cancel.
    void pskFailed();
    // The key dial of the pre-shared-key route, with the dial-time credential read.
    void connectWithPSK(const QString& key);
    // The dial by country, city or channel of the stored choice, with stored credentials that
    // decipher; without them the attempt ends with the sheet.
    void connectByParameters();
    // The failover host of the notification's "failoverServer"; ignored unless an attempt runs on
    // screen.
    void connectToFailover(const QVariantMap& userInfo);
    // A credential-store answer for the attempt numbered `attempt`: true when it may be used. An
    // answer of an earlier or cancelled attempt is dropped; after a sign-out nothing is dialled and
    // the attempt ends as a dial that cannot start.
    bool takesKeyringAnswer(quint64 attempt);
    // A sign-out: the attempt on its way ends, quietly (the sign-out was the user's, or has its own
    // sheet), and the phase goes back to idle. The credential store never answers a question of
    // the signed-out account, so the attempt could not end by itself.
    void signedOut();
    // The number of the attempt that runs now (each appearance is a new one).
    quint64 attemptNumber() const { return m_attempt; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    void startAttempt();
    void showFindingBestServer();
    void showSelectionName();
    void connectSmart();
    void connectManual();
    void connectViaPSK();
    // A smart-connect or manual dial without credentials: the "Error" sheet says which part is
    // missing and the attempt is cancelled a little later. Nothing when the credentials are Ready.
    void giveUpWithoutCredentialsLater(VpnCredentials::Outcome outcome);
    // A dial of any other route that cannot start (no usable credentials, or a sign-out ended the
    // attempt's account): the "Error" sheet, then the cancel to the idle phase on the next turn.
    void endAttemptThatCannotDial();
    // Reads with `read` and runs `step` with the answer, if the attempt that asked still runs then
    // (a cancel drops the answer; see takesKeyringAnswer).
    template <class Answer>
    void whenCurrent(void (*read)(std::function<void(const Answer&)>),
                     std::type_identity_t<std::function<void(const Answer&)>> step);
    // Runs `dial` with the credentials of the key and failover dials; without usable ones the
    // attempt ends (endAttemptThatCannotDial).
    void withKeyDialCredentials(std::function<void(const VpnCredentials::Pair&)> dial);
    ConnectDialer::FailureHandler failureHandler();

    Clock& m_clock;
    std::unique_ptr<ConnectDialer> m_dialer;
    WindowProvider m_window;
    KeyRoute m_keyRoute;
    ConnectionAnalytics* m_analytics;
    std::unique_ptr<Service> m_service;
    QPointer<PreSharedKeyRequest> m_keyRequest;
    QPointer<QWidget> m_actionButtonContainer;
    QPointer<QWidget> m_cancelButtonContainer;
    QPointer<TRCConnectButtonView> m_buttonConnectingView;
    QPointer<TRButton> m_buttonCancel;
    QPointer<TRLabel> m_lblCountryName;
    QPointer<TRLabel> m_lblConnectingTo;
    bool m_alreadyCanceled = false;
    // Each appearance is a new attempt; late work of an earlier attempt is dropped.
    quint64 m_attempt = 0;
    // The account session the attempt dials for: after a sign-out it stores and dials nothing.
    AccountSession::Ref m_session;
};
