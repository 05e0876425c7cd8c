/*
 * Runs the attempt behind the connecting screen: each appearance starts one, picks a route from
 * the current server choice, reads the VPN credentials and hands the dial to m_dialer. The
 * pre-shared key route first asks the back end for a key and may fall back to a dial by
 * parameters. Credentials, key replies and timers come back later, so they are checked against
 * m_attempt, the number of the attempt that asked, and mostly against m_alreadyCanceled too.
 * Failures show a sheet, and cancelConnecting is the one way an attempt is ended here: it stops
 * the dial and returns the main screen to idle.
 */
#include "ConnectingViewController.h"

#include "ButtonContainerStyle.h"
#include "ConnectRoute.h"
#include "ConnectionLog.h"
#include "api/GlobalConfig.h"
#include "api/OutsideTextKeys.h"
#include "api/Service.h"
#include "api/analytics/MixpanelManager.h"
#include "app/AppDelegate.h"
#include "app/MainWindowInterface.h"
#include "app/MixpanelConnectionAnalytics.h"
#include "app/ScreenHelpers.h"
#include "platform/AccountSession.h"
#include "platform/Clock.h"
#include "platform/DefaultsKeys.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "store/entities/Countries.h"
#include "store/entities/Proxy_Channel.h"
#include "ui/TRButton.h"
#include "ui/TRCConnectButtonView.h"
#include "ui/TRLabel.h"
#include "vpn/AppManager.h"
#include "vpn/ConnectionAnalytics.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/tunnelsdk/TunnelManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// The notification's userInfo must hold the host as a string under the second name;
// connectToFailover ignores any other type.
const QString kFailoverNotification = QStringLiteral("Connecting_Failover");
const QString kFailoverServer = QStringLiteral("failoverServer");
// How long a smart-connect or manual dial without stored credentials runs before the screen
// gives up on it.
constexpr int kMissingCredentialsCancelMs = 3000;

// The integer stored under the key; 0 when absent or not a number.
int storedInteger(const DefaultsKeys::Key& key) {
    const UserDefaults& defaults = UserDefaults::standard();
    return defaults.holdsNumber(key.name()) ? static_cast<int>(defaults.integer(key.name())) : 0;
}

// The choices connectByParameters can dial by slug or id. An absent type equals none of the three
// strings, so it gives false and the key route's handlers do not fall back for it.
bool isParameterChoice(const std::optional<QString>& type) {
    return type == QStringLiteral("Country") || type == QStringLiteral("City") ||
           type == QStringLiteral("Channel");
}

} // namespace

// Shown by endAttemptThatCannotDial, where nothing was dialled because the credentials were
// unusable or the account has signed out.
const QString ConnectingViewController::kContactSupportMessage =
    QStringLiteral("There’s a problem with the connection, Please contact support center.");
// What is missing, why it may be, and what the signed-in user can do: a keyring that did not answer
// asks again on the next connect; anything else only a new sign-in brings back, which takes a
// sign-out first.
const QString ConnectingViewController::kNoPasswordMessage =
    QStringLiteral("Tarvo has no VPN password for this account. The keyring may be locked or may not "
                   "have kept it, or the service's last account reply came without it. Connect again "
                   "and unlock the keyring when asked, or sign out and sign in again.");
// Used for the NoUserName outcome alone; the other outcomes that are not Ready get the password
// text.
const QString ConnectingViewController::kNoUserNameMessage =
    QStringLiteral("Tarvo has no VPN user name for this account; the service's last account reply may "
                   "have come without it. Sign out and sign in again, then connect.");
// Shown when the key request fails although the network is reachable, and when a dial fails
// without an error object.
const QString ConnectingViewController::kTryAgainMessage =
    QStringLiteral("There’s a problem with the connection, please try again later.");

ConnectingViewController::ConnectingViewController(QObject* parent)
    : ConnectingViewController(Clock::system(), parent) {}

// The window is looked up through a function on each sheet instead of being kept as a pointer, so
// one created after this controller is still found, and none simply means no sheet.
ConnectingViewController::ConnectingViewController(Clock& clock, QObject* parent)
    : BaseViewController(parent)
    , m_clock(clock)
    , m_dialer(std::make_unique<ConnectDialer>(AppManager::shared(), MixpanelManager::shared(),
                                               &TunnelManager::sharedInstance))
    , m_window([]() -> MainWindowInterface* {
        AppDelegate* delegate = AppDelegate::shared();
        return delegate ? delegate->tarvoWindowController() : nullptr;
    })
    , m_analytics(&MixpanelConnectionAnalytics::shared())
    , m_service(std::make_unique<Service>()) {
    setTitle(QStringLiteral("Connecting"));
    // The gate passes the key request's continuation to the delegate's access token call. It goes
    // through setTokenGate because that is also where m_keyRequest is built, so the constructor
    // must make this call before a key can be requested.
    setTokenGate([](std::function<void()> continuation) {
        if (AppDelegate* delegate = AppDelegate::shared()) {
            delegate->createAccessToken(std::move(continuation));
        }
    });
}

// Defined here, where the types held by unique_ptr are complete, as deleting them requires.
ConnectingViewController::~ConnectingViewController() = default;

void ConnectingViewController::setTokenGate(PreSharedKeyRequest::TokenGate gate) {
    // A gate is given to a request object at construction, so a new gate means a new object, and
    // the old one goes with whatever it was waiting for. The service is read inside the lambda, at
    // the time of use, because viewDidLoad loads it only after the constructor has run.
    delete m_keyRequest;
    m_keyRequest = new PreSharedKeyRequest([this] { return m_service->generatePskService.get(); },
                                           std::move(gate), m_clock, this);
}

// Replaces the whole dialer, and the old one is destroyed with its state. Call it before an
// attempt starts, since cancelConnecting speaks only to the dialer held at that moment.
void ConnectingViewController::setSdkProvider(ConnectDialer::SdkProvider sdk) {
    m_dialer =
        std::make_unique<ConnectDialer>(AppManager::shared(), MixpanelManager::shared(), std::move(sdk));
}

// Builds the widgets and returns the root without a parent, so the caller takes it over;
// everything else is a child of that root and dies with it. Styling and the click connection wait
// for viewDidLoad.
QWidget* ConnectingViewController::loadView() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("ConnectingViewController"));

    m_actionButtonContainer = new QWidget(view);
    m_actionButtonContainer->setObjectName(QStringLiteral("actionButtonContainer"));
    m_buttonConnectingView = new TRCConnectButtonView(m_actionButtonContainer);
    m_buttonConnectingView->setAccessibleName(QStringLiteral("Connecting"));
    auto* actionLayout = new QVBoxLayout(m_actionButtonContainer);
    actionLayout->addWidget(m_buttonConnectingView);

    m_lblConnectingTo = new TRLabel(QStringLiteral("Connecting to"), view);
    m_lblConnectingTo->setObjectName(QStringLiteral("lblConnectingTo"));
    m_lblConnectingTo->setAlignment(Qt::AlignHCenter);
    m_lblCountryName = new TRLabel(view);
    m_lblCountryName->setObjectName(QStringLiteral("lblCountryName"));
    m_lblCountryName->setAlignment(Qt::AlignHCenter);
    QFont nameFont = m_lblCountryName->font();
    nameFont.setBold(true);
    // Scales the default font instead of fixing a size: 10 points become 14.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
    m_lblCountryName->setFont(nameFont);

    m_cancelButtonContainer = new QWidget(view);
    m_cancelButtonContainer->setObjectName(QStringLiteral("cancelButtonContainer"));
    m_buttonCancel = new TRButton(QString(), m_cancelButtonContainer);
    m_buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    m_buttonCancel->setBgColor(QColor(10, 79, 112));
    m_buttonCancel->setTextColor(Qt::white);
    m_buttonCancel->setTitle(QStringLiteral("Cancel"));
    m_buttonCancel->setAccessibleName(QStringLiteral("Cancel"));
    m_buttonCancel->setMinimumSize(160, 36);
    auto* cancelLayout = new QHBoxLayout(m_cancelButtonContainer);
    cancelLayout->addWidget(m_buttonCancel);

    auto* layout = new QVBoxLayout(view);
    layout->addStretch();
    layout->addWidget(m_actionButtonContainer, 0, Qt::AlignHCenter);
    layout->addWidget(m_lblConnectingTo);
    layout->addWidget(m_lblCountryName);
    layout->addSpacing(16);
    layout->addWidget(m_cancelButtonContainer, 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

void ConnectingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The screen's own generate-psk service object.
    m_service->loadService(ServiceId::GeneratePSK);
    // Stays registered while the screen is hidden, so connectToFailover itself has to check that
    // an attempt is on screen.
    NotificationCenter::defaultCenter().addObserver(
        this, kFailoverNotification,
        [this](const Notification& notification) { connectToFailover(notification.userInfo); });
    // Covers a sign-out that happens while no keyring answer is due; one that comes before such an
    // answer is also caught in takesKeyringAnswer.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("USER_LOGOUT"),
                                                    [this](const Notification&) { signedOut(); });

    m_buttonCancel->setCornerRadiusToHalfHeight();
    styleButtonContainer(m_actionButtonContainer, Qt::white, true, true);
    styleButtonContainer(m_cancelButtonContainer, Qt::white, false, true);

    connect(m_buttonCancel, &QPushButton::clicked, this, &ConnectingViewController::cancelConnecting);
}

void ConnectingViewController::viewDidAppear() {
    BaseViewController::viewDidAppear();
    startAttempt();
}

// Resets the state of the attempt, then either shows a reconnect or takes a route. The resets must
// come first, because the routes capture m_attempt and test m_alreadyCanceled.
void ConnectingViewController::startAttempt() {
    // Makes the callbacks of earlier attempts stale: a timer set under attempt 3 finds 4 here and
    // does nothing.
    ++m_attempt;
    // Remembers the account the attempt dials for, so that late answers can be tested with
    // isCurrent after a sign-out.
    m_session = AccountSession::current();
    m_alreadyCanceled = false;
    m_lblConnectingTo->show();
    m_buttonConnectingView->playConnectingAnimation(QStringLiteral("connecting_inn"));

    MixpanelManager& analytics = MixpanelManager::shared();
    // The analytics values are set before any dial, so that whatever the dial reports belongs to
    // this attempt: a new start time, a new session id in capitals, and the two configuration
    // flags as they stand now.
    analytics.timeTakenToConnectStart = m_clock.now();
    analytics.sessionState().sessionID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    analytics.isPskMechanismEnabled = GlobalConfig::bUsePskMechanism();
    analytics.isOptimizationEnabled = GlobalConfig::bUseOptimization();
    DefaultsKeys::serverIp.remove();

    // Worked out before the reconnect check because both branches need it: a reconnect uses it
    // only to choose the text, a normal attempt to choose the dial.
    const ConnectionClass& choice = AppManager::shared().connectionObject;
    const ConnectRoute route =
        connectRouteFor(choice.selectedServerType, isVPNConnected(), GlobalConfig::bUsePskMechanism());
    if (AppManager::shared().takeReconnectDial()) {
        // A reconnect: the SDK is dialling its last connection again, and a dial of our own would
        // replace it (and be counted twice). This appearance only shows it.
        qCDebug(lcConnectionScreens) << "the SDK reconnects by itself: no dial of the screen's own";
        if (route == ConnectRoute::SmartConnect) {
            showFindingBestServer();
        } else {
            showSelectionName();
        }
        return;
    }
    // Each case sets the name label before it dials; for Manual, connectManual does this itself,
    // as the text is the host address.
    switch (route) {
    case ConnectRoute::SmartConnect:
        showFindingBestServer();
        connectSmart();
        break;
    case ConnectRoute::Manual:
        connectManual();
        break;
    case ConnectRoute::PreSharedKey:
        showSelectionName();
        connectViaPSK();
        break;
    case ConnectRoute::ByParameters:
        showSelectionName();
        connectByParameters();
        break;
    }
}

// The hidden "Connecting to" line comes back in startAttempt, so a later attempt with a named
// place shows it again.
void ConnectingViewController::showFindingBestServer() {
    m_lblConnectingTo->hide();
    m_lblCountryName->setText(QStringLiteral("Finding the best server"));
}

void ConnectingViewController::showSelectionName() {
    const ConnectionClass& choice = AppManager::shared().connectionObject;
    std::optional<OutsideText> name;
    if (choice.selectedServerType == QStringLiteral("Channel")) {
        // The channel's name is shown only if the stored type says Channel as well as the choice
        // in memory. If they differ, no name is found.
        if (DefaultsKeys::selectedServerType.value() == QStringLiteral("Channel") && choice.selectedChannel) {
            name = choice.selectedChannel->channel_name();
        }
    } else if (choice.selectedCountry) {
        name = choice.selectedCountry->country_name();
    }
    // Without a name the label keeps the text it had.
    if (name) {
        m_lblCountryName->setText(*name);
    }
}

void ConnectingViewController::connectSmart() {
    whenCurrent(VpnCredentials::forSmartOrManualDial, [this](const VpnCredentials::Read& credentials) {
        // Without credentials the dial goes on with empty ones and the attempt ends a little later.
        giveUpWithoutCredentialsLater(credentials.outcome);
        m_dialer->dialSmart(AppManager::shared().connectionObject.smartConnect, credentials.pair,
                            failureHandler());
    });
}

void ConnectingViewController::connectManual() {
    const std::optional<QString> host = AppManager::shared().connectionObject.serverAddress;
    if (!host) {
        return;
    }
    m_lblCountryName->setText(*host);
    // The host is copied into the callback because the keyring may answer late, and the shared
    // connection object could hold another address by then.
    whenCurrent(VpnCredentials::forSmartOrManualDial,
                [this, host = *host](const VpnCredentials::Read& credentials) {
                    giveUpWithoutCredentialsLater(credentials.outcome);
                    m_dialer->dialManual(host, credentials.pair, failureHandler());
                });
}

// Lets a smart or manual dial run for three seconds without usable credentials, then explains the
// failure and cancels. With Ready it does nothing.
void ConnectingViewController::giveUpWithoutCredentialsLater(VpnCredentials::Outcome outcome) {
    if (outcome == VpnCredentials::Outcome::Ready) {
        return;
    }
    // NoPassword and Unreadable share one text, since it names the locked keyring as a possible
    // cause.
    const QString message =
        outcome == VpnCredentials::Outcome::NoUserName ? kNoUserNameMessage : kNoPasswordMessage;
    const quint64 attempt = m_attempt;
    m_clock.after(kMissingCredentialsCancelMs, this, [this, attempt, message] {
        // If the user cancels after one second and connects again, this timer belongs to the older
        // attempt and must not end the new one. If the user cancels and stays away, the number
        // still matches, but the flag suppresses the sheet and cancelConnecting returns at once.
        if (attempt != m_attempt) {
            return;
        }
        // Said on screen, unless the attempt already ended (its own sheet, or the user's cancel).
        if (!m_alreadyCanceled && isViewLoaded() && view()->isVisible()) {
            showErrorSheet(L(message));
        }
        cancelConnecting();
    });
}

// Asks a credential reader and runs the step only if the answer still matters. Answer is deduced
// from the reader alone; type_identity_t keeps the step out of deduction, so callers can pass a
// plain lambda.
template <class Answer>
void ConnectingViewController::whenCurrent(void (*read)(std::function<void(const Answer&)>),
                                           std::type_identity_t<std::function<void(const Answer&)>> step) {
    // The attempt number is captured when the question is asked, not when it is answered. The
    // QPointer covers an answer that arrives after the controller is destroyed.
    read([self = QPointer<ConnectingViewController>(this), attempt = m_attempt,
          step = std::move(step)](const Answer& answer) {
        if (self && self->takesKeyringAnswer(attempt)) {
            step(answer);
        }
    });
}

// True means the caller may dial. A false answer can have an effect: after a sign-out it also ends
// the attempt. The attempt check comes first so that an answer to an older question cannot end the
// one now running.
bool ConnectingViewController::takesKeyringAnswer(quint64 attempt) {
    // The credential store may answer long after the question (an unlock prompt): the answer
    // serves only the attempt that asked, while it runs.
    if (attempt != m_attempt || m_alreadyCanceled) {
        return false;
    }
    // A sign-out (a 327 refusal of the key request, for one) ended the account the attempt dials
    // for: whatever the answer, it dials nothing, and the attempt ends.
    if (!m_session->isCurrent()) {
        qCDebug(lcConnectionScreens) << "signed out during the attempt: nothing dialled";
        endAttemptThatCannotDial();
        return false;
    }
    return true;
}

// Ends a visible, running attempt without a sheet.
void ConnectingViewController::signedOut() {
    if (m_alreadyCanceled || !isViewLoaded() || !view()->isVisible()) {
        return;
    }
    if (m_keyRequest && m_keyRequest->isRejectingTheAccount()) {
        return; // the back end's refusal ends the attempt itself, with its sheet
    }
    qCDebug(lcConnectionScreens) << "signed out: the connection attempt ends";
    cancelConnecting();
}

// Shows the sheet first and cancels after a delay. Until then m_alreadyCanceled stays false, so
// the Cancel button still works, and the delayed cancel then finds nothing left to do.
void ConnectingViewController::endAttemptThatCannotDial() {
    showErrorSheet(kContactSupportMessage);
    cancelConnectingLater();
}

// Fills only the fields the type needs: Country gives the slug, City the slug and the city id,
// Channel the channel id alone. It is reached directly from startAttempt and as the fallback of
// the key route.
void ConnectingViewController::connectByParameters() {
    const std::optional<QString> type = AppManager::shared().connectionObject.selectedServerType;
    ConnectDialer::Location location;
    if (type == QStringLiteral("Country") || type == QStringLiteral("City")) {
        // The place is read from the stored defaults, while the type comes from the connection
        // object; code that changes the selection has to keep the two in step.
        location.countrySlug = UserDefaults::standard().string(DefaultsKeys::selectedCountrySlug.name());
    }
    if (type == QStringLiteral("City")) {
        location.cityId = storedInteger(DefaultsKeys::selectedCityId);
    } else if (type == QStringLiteral("Channel")) {
        location.channelId = storedInteger(DefaultsKeys::selectedChannelId);
    } else if (type != QStringLiteral("Country")) {
        return;
    }
    // The location is captured by value, so a selection changed while the keyring is answering
    // does not alter this dial.
    whenCurrent(VpnCredentials::forParameterDial,
                [this, location](const std::optional<VpnCredentials::Pair>& credentials) {
                    if (!credentials) {
                        qCDebug(lcConnectionScreens)
                            << "[city] no usable stored credentials, nothing dialled";
                        endAttemptThatCannotDial();
                        return;
                    }
                    m_dialer->dialByParameters(*credentials, location, GlobalConfig::bUseOptimization(),
                                               failureHandler());
                });
}

void ConnectingViewController::connectViaPSK() {
    // Stored credentials are required before a key is requested, even though the reply brings its
    // own; without them the back end is not asked.
    whenCurrent(VpnCredentials::stored, [this](const std::optional<VpnCredentials::Pair>& credentials) {
        if (!credentials) {
            endAttemptThatCannotDial();
            return;
        }
        // If m_keyRoute is set, it replaces the request to the back end.
        if (m_keyRoute) {
            m_keyRoute(*this);
        } else {
            requestPSK();
        }
    });
}

void ConnectingViewController::requestPSK() {
    // Both callbacks drop replies to an older attempt. A cancel does not change the number, so a
    // reply after a cancel still reaches pskSucceeded, which stores its credentials and then
    // stops.
    const quint64 attempt = m_attempt;
    const QPointer<ConnectingViewController> self(this);
    m_keyRequest->request(
        AppManager::shared().connectionObject,
        [self, attempt](const QVariantMap& body) {
            if (self && attempt == self->m_attempt) {
                self->pskSucceeded(body);
            }
        },
        [self, attempt](const PreSharedKeyRequest::Error&) {
            if (self && attempt == self->m_attempt) {
                self->pskFailed();
            }
        });
}

// The order of the checks matters: the reply must be complete and the account still signed in
// before anything is stored, and storing comes before the cancel check because the credentials
// remain useful for the next attempt.
void ConnectingViewController::pskSucceeded(const QVariantMap& body) {
    const QVariant username = body.value(QStringLiteral("vpnUsername"));
    const QVariant password = body.value(QStringLiteral("vpnPassword"));
    const QVariant key = body.value(QStringLiteral("psk"));
    for (const QVariant& value : {username, password, key}) {
        // A missing field is an invalid QVariant and fails this test just as a number would, so a
        // partial reply never overwrites the stored pair.
        if (value.typeId() != QMetaType::QString) {
            qCDebug(lcConnectionScreens) << "key reply without its credentials: ignored";
            return;
        }
    }
    // The reply's credentials are the account's that asked: after a sign-out nothing is stored.
    if (!m_session->isCurrent()) {
        qCDebug(lcConnectionScreens) << "key reply after a sign-out: nothing stored";
        return;
    }
    // Stored as received (the password as the back end enciphered it), also after a cancel; the
    // dial needs only this run's copy, never the keyring's answer.
    VpnCredentials::store(username.toString(), password.toString());
    if (m_alreadyCanceled) {
        return;
    }
    // With the mechanism off, a City choice dials by parameters and the received key goes unused;
    // with it on, the same choice dials with the key.
    if (!GlobalConfig::bUsePskMechanism() && isParameterChoice(DefaultsKeys::selectedServerType.value())) {
        connectByParameters();
        return;
    }
    connectWithPSK(key.toString());
}

// A failed key request need not end the attempt: a country, city or channel can still be dialled
// by parameters, whatever the mechanism flag says. Other choices have no such route and end with a
// message.
void ConnectingViewController::pskFailed() {
    if (m_alreadyCanceled) {
        return;
    }
    if (isParameterChoice(DefaultsKeys::selectedServerType.value())) {
        connectByParameters();
        return;
    }
    if (AppManager::isNetworkReachable()) {
        showErrorSheet(kTryAgainMessage);
    } else {
        showNoInternetAlert();
    }
    cancelConnectingLater();
}

// Reads the credentials again through the key dial's own reader, after pskSucceeded has stored the
// reply's pair, instead of passing them along.
void ConnectingViewController::connectWithPSK(const QString& key) {
    withKeyDialCredentials([this, key](const VpnCredentials::Pair& credentials) {
        m_dialer->dialWithKey(key, credentials, failureHandler());
    });
}

// Dials another host within the running attempt. The attempt number stays the same, so timers and
// checks already set for this attempt still apply.
void ConnectingViewController::connectToFailover(const QVariantMap& userInfo) {
    const QVariant host = userInfo.value(kFailoverServer);
    if (host.typeId() != QMetaType::QString) {
        return;
    }
    // The observer outlives each attempt, so a notification that comes while the screen is hidden
    // or after a cancel must not start a dial.
    if (!isViewLoaded() || !view()->isVisible() || m_alreadyCanceled) {
        qCDebug(lcConnectionScreens) << "failover host ignored: no connection attempt on screen";
        return;
    }
    withKeyDialCredentials([this, host = host.toString()](const VpnCredentials::Pair& credentials) {
        m_dialer->dialFailover(host, credentials, failureHandler());
    });
}

// Shared by the key and failover dials. Unlike the smart and manual routes, these never dial with
// empty credentials: an outcome other than Ready ends the attempt at once.
void ConnectingViewController::withKeyDialCredentials(std::function<void(const VpnCredentials::Pair&)> dial) {
    whenCurrent(VpnCredentials::forKeyDial, [this, dial = std::move(dial)](const VpnCredentials::Read& read) {
        switch (read.outcome) {
        case VpnCredentials::Outcome::Ready:
            dial(read.pair);
            return;
        case VpnCredentials::Outcome::NoPassword:
        case VpnCredentials::Outcome::NoUserName:
            qCDebug(lcConnectionScreens) << "no stored VPN credentials: nothing dialled";
            endAttemptThatCannotDial();
            return;
        case VpnCredentials::Outcome::Unreadable:
            endAttemptThatCannotDial();
            return;
        }
    });
}

ConnectDialer::FailureHandler ConnectingViewController::failureHandler() {
    // The dialer may report after the controller is gone, hence the QPointer instead of a bare
    // this.
    return [self = QPointer<ConnectingViewController>(this)](const std::optional<TunnelError>& error) {
        if (self) {
            self->dialFailed(error);
        }
    };
}

void ConnectingViewController::dialFailed(const std::optional<TunnelError>& error) {
    // Only a failure with an error is tracked. Description "Timeout" with code 7 is sent as
    // "Timeout 7", with the code also passed as a number.
    if (error) {
        m_analytics->trackUnableToConnect(
            QStringLiteral("%1 %2").arg(error->localizedDescription).arg(error->code), error->code, false);
    }
    // The SDK's description passes the gate where it enters.
    showErrorSheet(error ? OutsideText::admit(error->localizedDescription, OutsideText::Kind::Message)
                         : OutsideText::composed(kTryAgainMessage, {}));
    // The cancel comes two turns later, once the sheet has begun.
    const quint64 attempt = m_attempt;
    // The number is captured before both waits, so an attempt begun in between is not cancelled by
    // this failure.
    m_clock.after(0, this, [this, attempt] {
        m_clock.after(0, this, [this, attempt] {
            if (attempt == m_attempt) {
                cancelConnecting();
            }
        });
    });
}

// Wraps one of the screen's own texts, with no arguments to fill in, for the overload that shows
// the sheet.
void ConnectingViewController::showErrorSheet(const QString& ownMessage) {
    showErrorSheet(OutsideText::composed(ownMessage, {}));
}

void ConnectingViewController::showErrorSheet(const OutsideText& message) {
    MainWindowInterface* window = m_window ? m_window() : nullptr;
    // Without a window the message is dropped, but the attempt still ends, because callers
    // schedule or make the cancel separately.
    if (!window) {
        return;
    }
    // Only the primary button is shown and the answer is ignored: closing the sheet neither
    // retries nor cancels.
    window->showCustomAlert(
        QStringLiteral("Error"), message,
        {{QStringLiteral("primary_button"), true}, {QStringLiteral("secondary_button"), false}}, [](int) {});
}

// The number check is needed besides the flag in cancelConnecting, because startAttempt clears
// that flag and a late timer would otherwise end the next attempt.
void ConnectingViewController::cancelConnectingLater(int milliseconds) {
    const quint64 attempt = m_attempt;
    m_clock.after(milliseconds, this, [this, attempt] {
        if (attempt == m_attempt) {
            cancelConnecting();
        }
    });
}

// The common end for the Cancel button, the timers, a failed dial and a sign-out. It acts once per
// attempt; later calls return at the flag.
void ConnectingViewController::cancelConnecting() {
    if (m_alreadyCanceled) {
        return;
    }
    // Set before the dialer is told to stop, so that anything this sets off already sees the
    // attempt as ended and cannot enter here again.
    m_alreadyCanceled = true;
    // Also set when a failure or timer leads here, so it does not prove that the user pressed
    // Cancel.
    AppManager::shared().isCancelledManually = true;
    m_dialer->cancelDial();
    // Comes last, once the dial has been told to stop. m_attempt is left alone; the next
    // appearance raises it.
    switchMainScreen(ConnectionPhase::Idle);
}
