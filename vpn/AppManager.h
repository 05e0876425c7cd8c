#pragma once

#include "api/AccessTokenState.h"
#include "api/OutsideTextKeys.h"
#include "vpn/ConnectionClass.h"
#include "vpn/DialSessionState.h"
#include "vpn/tunnelsdk/TunnelManagerDelegate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Clock;
class ConnectionAnalytics;
class ConnectionCutOff;
class ConnectionPrompts;
class Failovers;
class Service;

// The program's one connection manager. Its single instance holds the user's current connection
// choice, the flags of the running connection and (forwarded, not copied) the back end's access
// token, and reads the counters of the session's dials from the session now (sessionDials()); it sets the VPN
// SDK up and is the SDK's delegate. It also offers the small readers of the defaults store that every part of
// the program uses (signed-in state, the chosen protocol), the restore of the last selection and the network
// reachability test.
//
// Main thread only, except shared(): the first use may come from the launch's background queue,
// and the instance is made exactly once whichever thread asks first.
class AppManager final : public TunnelManagerDelegate {
public:
    // Made on first use; never released, so the SDK's delegate stays valid until the process ends.
    static AppManager& shared();

    AppManager(const AppManager&) = delete;
    AppManager& operator=(const AppManager&) = delete;

    // Makes the SDK's shared instance with the configured shared secret and makes this manager its
    // delegate, with a state handler that does nothing. Once, at launch.
    void setUpVPNSDK();

    // Readers of the defaults store, read afresh on every call.
    // "isUserLoggedIn" when it holds a Boolean; false otherwise.
    static bool isUserLoggedIn();
    // "selected_protocol" when stored, else "default_protocol", else none; a stored value that is
    // not a text reads as the empty text.
    static std::optional<OutsideText> selectedProtocolName();
    // "selected_protocol_slug", else "default_protocol_slug", as above: the protocol of every dial.
    static std::optional<OutsideText> selectedProtocolSlug();
    // integerDefault("selected_protocol_id", "default_protocol_id").
    static qint64 selectedProtocolId();
    // integerDefault("selected_protocol_number", "default_protocol_number").
    static qint64 selectedProtocolNumber();
    // The integer under key when that key is stored (a stored key wins even when it holds 0), else
    // under fallbackKey when stored, else 0.
    static qint64 integerDefault(const QString& key, const QString& fallbackKey);
    // The list of dictionaries under "AdvanceFeatureEnabledIds"; empty when absent or when it is
    // anything but a list of dictionaries.
    static QList<QVariantMap> enabledAdvanceFeatures();
    // When the SDK's current connection was made, or now (by the manager's clock) when it has none
    // (or no SDK is set up).
    static QDateTime connectedSinceDate();
    // The answer of the installed network reachability (setNetworkReachability). Without one,
    // nothing can tell, and the network counts as reachable, as where the platform has no
    // network-information backend. Main thread only.
    static bool isNetworkReachable();

    // Chooses smart connect: the choice becomes {"Smart Connect"} alone, the connecting phase is
    // asked for, and the stored country selection is forgotten ("selected_country_slug" stays).
    void connectWithSmartConnect();
    // Rebuilds the choice from the stored selection and asks for the connecting phase (used by
    // auto-connect at launch, redial, the connected screen's retry and failover). Nothing happens
    // without a signed-in account ("iClientId") or without a stored selection that the catalogue
    // still holds. The order: "selected_country_automatic" true means smart connect; else a stored
    // "selected_country_id" is looked up among the countries of selectedProtocolId() (and decides
    // alone, match or not); else a stored "selected_channel_id" among the streaming channels.
    void connectWithLastSelection();

    // The SDK's reports. They keep the manager's own state and the connection phase in step with
    // the tunnel; every call arrives on the main thread.
    void tunnelManagerDidInitialized(TunnelManager* manager) override;
    void tunnelManagerDidConnecting(const std::optional<TunnelConnectionDetails>& details) override;
    void tunnelManagerDidConnect(const std::optional<TunnelConnectionDetails>& details) override;
    void tunnelManagerDidDisconnect(const std::optional<TunnelConnectionDetails>& details) override;
    void tunnelManagerOnRedialing(const std::optional<TunnelConnectionDetails>& details,
                                  const std::optional<TunnelError>& error) override;
    void tunnelManagerDialErrorReceived(const std::optional<TunnelError>& error,
                                        const std::optional<TunnelConnectionDetails>& details) override;
    void
    tunnelManagerOnUnableToAccessInternet(const std::optional<TunnelError>& error,
                                          const std::optional<TunnelConnectionDetails>& details) override;
    void tunnelManagerDidReceivedConnectedLocation(const std::optional<TunnelLocation>& location,
                                                   const std::optional<TunnelError>& error) override;

    // What the application installs at launch (not owned; nullptr removes it): the window's sheets
    // and the desktop, the analytics layer and the cut-off announcement. Tests install fakes.
    void setPrompts(ConnectionPrompts* prompts) { m_prompts = prompts; }
    void setAnalytics(ConnectionAnalytics* analytics) { m_analytics = analytics; }
    void setCutOff(ConnectionCutOff* cutOff) { m_cutOff = cutOff; }
    // Whether the network can be reached now (empty removes it): the application installs the
    // platform's answer (NetworkReachability::isReachable()) at launch. Test programs run without
    // one, so that what their machine knows of its own network changes nothing in them; a test that
    // needs the network offline installs an answer of its own.
    void setNetworkReachability(std::function<bool()> isReachable) {
        m_isNetworkReachable = std::move(isReachable);
    }
    // The clock of the redial and reconnect delays and of "now"; Clock::system() until a test
    // replaces it.
    void setClock(Clock& clock) { m_clock = &clock; }
    // The SDK instance the manager works with: the shared instance, unless a test gave one of its
    // own (not owned; nullptr goes back to the shared instance).
    TunnelManager* tunnelManager() const;
    void setTunnelManager(TunnelManager* sdk) { m_sdk = sdk; }

    // Redial, failover and reconnect (AppManagerRecovery.cpp).
    //
    // After a failed dial of a "Purpose" choice: smart connect when the choice is automatic, else the
    // next failover host of the choice is posted as "Connecting_Failover" {"failoverServer": host}
    // for the connecting screen to dial. The first failed dial takes the first host, each further
    // one the next; with none left the idle phase ends the attempt.
    void dialNextFailover();
    // The failover rows of a choice: by country, protocol, purpose and advanced feature, sorted by
    // host name.
    static QList<std::shared_ptr<Failovers>> failovers(const ConnectionClass& choice);
    // The reconnect sheet after a loss of internet; its reconnect answer restarts the connection,
    // unless a sign-out came since the sheet was shown.
    void showReconnectAlert();
    // Disconnects a connected tunnel and reconnects it 2.0 s later; nothing unless connected. When
    // the user starts a dial in between, that dial is the only one; after a sign-out in between,
    // nothing is dialled.
    void restartConnection();
    // Reconnects the SDK's last connection and asks for the connecting phase. The SDK dials by
    // itself then, so the connecting screen that appears for it must not dial as well.
    void vpnReconnectConnection();
    // Asked by each appearance of the connecting screen. True once after a reconnect handed the
    // dial to the SDK: the appearance then shows that dial instead of starting one of its own. The
    // mark goes when it is taken or when the SDK reports the end of a dial, so it never holds back a
    // later dial of the user's. False: the appearance dials by itself, and a reconnect still waiting
    // for its delay gives way to that dial.
    bool takeReconnectDial() {
        if (std::exchange(m_reconnectDialPending, false)) {
            return true;
        }
        ++m_screenDials;
        return false;
    }

    // Connection report, prompts and notifications (AppManagerReport.cpp).
    //
    // Sends the analytics layer's connection properties to "network-monitoring" as eventName
    // ("beforeConnection", "afterConnection" or "Disconnected"), only while the global
    // configuration's switch asks for it.
    void sendConnectionDetail(const QString& eventName);
    // Copies the SDK's connection details into the defaults store.
    static void saveConnectionDetails();
    // The "Connected" notification with the text of the stored purpose; none without a purpose.
    void postConnectedNotification();
    void deliverUserNotification(const QString& title, const QString& text);
    // The notification text for a stored purpose ("App_SelectedPurpose").
    static QString connectedNotificationText(const QString& purpose, bool secureDownloadingEnabled);
    // True when the prompt took the turn after a connection.
    bool showRatingPromptIfDue();
    void handleRatingAnswer(int returnCode);
    bool showChannelPromptIfNeeded();
    void handleChannelAnswer(int returnCode);
    void showStartPagePopupIfNeeded();
    void saveStartPagePopupFlags();

    // The user's current connection choice.
    ConnectionClass connectionObject;
    // The manager's service locator, with the IP-location, VPN-SDK token and connection-detail
    // services made at creation.
    std::unique_ptr<Service> service;
    // Successful connections since the last rating prompt, kept under "total_number_of_connections".
    std::optional<qint64> totalNumberofConnections = 0;
    // The user cancelled the running dial (set by the connecting screen, cleared on the disconnect).
    bool isCancelledManually = false;
    // The attempts and failover state of the dials of the session now (AccountSession's part).
    DialSessionState& sessionDials();
    // The purpose text of the current choice (as stored under "App_SelectedPurpose").
    QString selectedPurpose;
    // The channel prompt is open.
    bool isChannelPopupShowing = false;
    // Country name of the connected location, as the SDK names it; "Anonymous" while not connected.
    OutsideText afterConnectionCountry = OutsideText::composed(u"Anonymous", {}, OutsideText::Kind::Name);
    // Flag image name of the connected location (a country's ISO code, or a picture of ours).
    OutsideText afterConnectionIso;

    // The start-page sheet's program-wide flags, true at launch: it was shown, the user opened the
    // start page from it, and it may be shown ("App_IsStartPagePopupShown",
    // "App_IsRedirectedToStartPage", "App_IsDoNotShowStartPagePopup").
    bool isStartPagePopupShown = true;
    bool isRedirectedToStartPage = true;
    bool canShowStartPagePopup = true;

    // True from a successful connection until the connected screen's did-it-work panel has been
    // shown for it; false at launch.
    std::optional<bool> isNewConnection = false;

    // The back end's access token: the fields of AccessTokenState::shared() under the same names
    // (one copy, written only by the access-token gate).
    QString& qrt_accessToken = AccessTokenState::shared().qrt_accessToken;
    qint64& qrt_expiry = AccessTokenState::shared().qrt_expiry;
    QString& qrt_refreshToken = AccessTokenState::shared().qrt_refreshToken;
    QString& qrt_scope = AccessTokenState::shared().qrt_scope;
    QString& qrt_tokenType = AccessTokenState::shared().qrt_tokenType;
    std::optional<QDateTime>& qrt_createdAt = AccessTokenState::shared().qrt_createdAt;

private:
    AppManager();
    ~AppManager() override;

    // The stored text under key, else under fallbackKey, else none (see selectedProtocolName).
    static std::optional<OutsideText> textDefault(const DefaultsKeys::OutsideTextKey& key,
                                                  const DefaultsKeys::OutsideTextKey& fallbackKey);
    // Makes choice the current one and asks for the connecting phase.
    void connectWith(ConnectionClass choice);

    // After an unexpected drop: redial the last selection 1.0 s later when the redial setting is
    // on (unless a sign-out came meanwhile); idle at once when the setting was never stored.
    void applyRedialRule();
    // The cut-off announcement's count of dials.
    void checkCutOff();
    // Forgets the failover hosts of the current attempt.
    void endFailoverSequence();

    ConnectionPrompts* m_prompts = nullptr;
    ConnectionAnalytics* m_analytics = nullptr;
    ConnectionCutOff* m_cutOff = nullptr;
    std::function<bool()> m_isNetworkReachable;
    Clock* m_clock;
    TunnelManager* m_sdk = nullptr;
    // A reconnect's dial runs in the SDK and no connecting screen has taken it yet.
    bool m_reconnectDialPending = false;
    // Appearances of the connecting screen that dialled by themselves.
    quint64 m_screenDials = 0;
};
