// The connection manager as the VPN SDK's delegate: what each of the SDK's reports changes in the
// manager, the defaults store and the analytics layer, and the connection phase it ends in. The
// connecting screen is up (the connecting phase) when a dial's reports begin.
#include "AppManager.h"
#include "platform/Clock.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "vpn/ConnectionAnalytics.h"
#include "vpn/ConnectionCutOff.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/VpnLog.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

namespace {

const QString kCheckCutOff = QStringLiteral("CHECK_CUT_OFF");
const QString kConnectedSuccessfully = QStringLiteral("ConnectedSuccessfully");
const QString kUpdateLocation = QStringLiteral("UPDATE_LOCATION_IP_ADDRESS");
const QString kNoAddress = QStringLiteral("---.---.---");

// Dial errors that end the choice at once: no failover, no event.
bool endsChoiceAtOnce(int code) {
    return code == 5039 || code == 5041 || code == 5043;
}

} // namespace

void AppManager::tunnelManagerDidInitialized(TunnelManager*) {}

void AppManager::tunnelManagerDidConnecting(const std::optional<TunnelConnectionDetails>&) {
    // The phase stays: the connecting screen is already shown.
    checkCutOff();
}

void AppManager::checkCutOff() {
    if (!m_cutOff || !m_cutOff->incrementConnectionCount()) {
        return;
    }
    const std::optional<QDateTime> preCutOff = m_cutOff->preCutOffDate();
    if (!preCutOff || !(*preCutOff < m_clock->now())) {
        return;
    }
    qCDebug(lcVpn).noquote() << (m_cutOff->isInPreCutOffPeriod() ? "show banner with cancel button"
                                                                 : "show banner without any button");
    NotificationCenter::defaultCenter().post(kCheckCutOff);
}

void AppManager::tunnelManagerDidConnect(const std::optional<TunnelConnectionDetails>& details) {
    m_reconnectDialPending = false; // the dial is over
    endFailoverSequence();
    postConnectedNotification();
    saveConnectionDetails();

    if (m_analytics) {
        m_analytics->markConnectionUp(
            m_clock->now(), details ? std::optional<double>(details->totalTimeTakenToConnect) : std::nullopt);
    }
    if (details && details->serverIp) {
        DefaultsKeys::serverIp.set(OutsideText::admit(*details->serverIp, DefaultsKeys::serverIp.kind()));
    }

    totalNumberofConnections = totalNumberofConnections.value_or(0) + 1;
    DefaultsKeys::totalNumberOfConnections.set(*totalNumberofConnections);

    // The start-page sheet may come up again after this connection.
    if (DefaultsKeys::isDoNotShowStartPagePopup.isStored()) {
        canShowStartPagePopup = DefaultsKeys::isDoNotShowStartPagePopup.value();
    }
    isStartPagePopupShown = false;
    isRedirectedToStartPage = false;
    saveStartPagePopupFlags();

    // One prompt at most: the rating prompt, else the channel prompt (each runs the start-page
    // decision when it does not take the turn).
    bool promptShown = false;
    if (!DefaultsKeys::dontShowRatingAlertAgain.isTrue()) {
        promptShown = showRatingPromptIfDue();
    }
    if (!promptShown && !showChannelPromptIfNeeded()) {
        NotificationCenter::defaultCenter().post(kConnectedSuccessfully);
    }

    isNewConnection = true;
    switchMainScreen(ConnectionPhase::Connected);
    if (m_analytics) {
        m_analytics->trackConnected();
    }
    sendConnectionDetail(QStringLiteral("afterConnection"));
}

void AppManager::tunnelManagerDidReceivedConnectedLocation(const std::optional<TunnelLocation>& location,
                                                           const std::optional<TunnelError>& error) {
    using Kind = OutsideText::Kind;
    const OutsideText globe = OutsideText::composed(u"ic_globe", {}, Kind::Identifier);
    const OutsideText automatic = OutsideText::composed(u"Automatic", {}, Kind::Name);
    if (!error && location && location->ip) {
        // The SDK's texts pass the gate here, where they enter.
        afterConnectionIso = DefaultsKeys::selectedCountryFlag.value().value_or(globe);
        afterConnectionCountry = location->country && !location->country->name.isEmpty()
                                     ? OutsideText::admit(location->country->name, Kind::Name)
                                     : automatic;
        const OutsideText ip = OutsideText::admit(*location->ip, Kind::Address);
        DefaultsKeys::ipAddressValue.set(ip);
        DefaultsKeys::serverIp.set(ip);
    } else {
        DefaultsKeys::ipAddressValue.set(OutsideText::composed(kNoAddress, {}, Kind::Address));
        afterConnectionIso = globe;
        afterConnectionCountry = automatic;
    }
    NotificationCenter::defaultCenter().post(kUpdateLocation);
}

void AppManager::tunnelManagerDidDisconnect(const std::optional<TunnelConnectionDetails>& details) {
    m_reconnectDialPending = false; // the dial is over
    afterConnectionCountry = OutsideText::composed(u"Anonymous", {}, OutsideText::Kind::Name);
    saveConnectionDetails();
    endFailoverSequence();

    if (isCancelledManually) {
        // The user cancelled the dial: its own event, and no connection report.
        isCancelledManually = false;
        if (m_analytics) {
            m_analytics->markCancelledDialEnded(details ? details->timeElapsedSinceConnect : 0.0);
            m_analytics->trackConnectionCancelled();
        }
        switchMainScreen(ConnectionPhase::Idle);
        return;
    }

    if (m_analytics) {
        m_analytics->markConnectionEnded(m_clock->now());
    }
    // Without details the SDK did not report a drop, so nothing is redialled.
    const bool manually = !details || details->isDisconnectedManually;
    if (!manually) {
        applyRedialRule();
    }
    // The connected screen's timer stops.
    DefaultsKeys::timerStartDate.remove();
    DefaultsKeys::isTimerRunning.set(false);
    switchMainScreen(ConnectionPhase::Idle);
    if (m_analytics) {
        m_analytics->trackDisconnected(manually);
    }
    sendConnectionDetail(QStringLiteral("Disconnected"));
}

void AppManager::tunnelManagerOnRedialing(const std::optional<TunnelConnectionDetails>& details,
                                          const std::optional<TunnelError>& error) {
    // The SDK dials again by itself; the phase stays.
    const QString message = error ? error->localizedDescription : QStringLiteral("Server didn't responded");
    saveConnectionDetails();
    if (details) {
        sessionDials().connectionAttempts = details->connectionAttempts;
    }
    if (m_analytics) {
        // A redial without an error has no code to report: 0, which the event leaves out.
        m_analytics->trackUnableToConnect(message, error ? error->code : 0, false);
    }
}

void AppManager::tunnelManagerDialErrorReceived(const std::optional<TunnelError>& error,
                                                const std::optional<TunnelConnectionDetails>&) {
    m_reconnectDialPending = false; // the dial is over
    if (!error || endsChoiceAtOnce(error->code)) {
        endFailoverSequence();
        switchMainScreen(ConnectionPhase::Idle);
        return;
    }
    saveConnectionDetails();
    const std::optional<QString> serverType = DefaultsKeys::selectedServerType.value();
    if (!serverType) {
        // No stored choice to fail over with: the attempt ends instead of leaving the connecting
        // screen up with nothing to dial.
        qCDebug(lcVpn) << "dial error without a stored server type; the attempt ends";
        endFailoverSequence();
        switchMainScreen(ConnectionPhase::Idle);
        return;
    }
    if (*serverType == QLatin1String("Purpose")) {
        dialNextFailover();
        return;
    }
    sessionDials().connectionAttempts = 1;
    if (m_analytics) {
        m_analytics->trackUnableToConnect(error->localizedDescription, error->code, true);
    }
    switchMainScreen(ConnectionPhase::Idle);
}

void AppManager::tunnelManagerOnUnableToAccessInternet(const std::optional<TunnelError>& error,
                                                       const std::optional<TunnelConnectionDetails>&) {
    const TunnelManager* sdk = tunnelManager();
    if (!sdk || sdk->getCurrentVPNStatus() != TunnelStatus::Connected) {
        return;
    }
    if (error && m_analytics) {
        m_analytics->trackUnableToBrowse(error->localizedDescription);
    }
    showReconnectAlert();
}
