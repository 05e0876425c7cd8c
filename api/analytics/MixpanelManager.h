#pragma once

#include "api/analytics/AnalyticsSessionState.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class AnalyticsConnectionSource;

// The analytics event layer: every usage event of the program passes track(), which sends it only
// when the back end's allow-list ("mixpanel_events" in the defaults store) names it, identifies the
// signed-in user, adds the common properties and hands the event to the analytics client. The
// shared instance also holds the timing of the current connection, which the screens and the
// connection manager write directly. Made on first use, kept until the process ends; everything
// runs on the main thread.
//
// What the layer keeps of one session of who is signed in (the choice's server type, the attempt,
// the reconnect flag, the report's payload) is that session's part (sessionState()): an event is
// made from the session current when it is made, and the next session starts without it. The
// identity given to the analytics client is the client's: at a sign-out it goes back to the
// anonymous one of a signed-out launch.
class MixpanelManager {
public:
    // Receives an allowed event with its property map (texts, Booleans, integers and floating
    // numbers only). The analytics client plugs in here.
    using Sink = std::function<void(const QString& event, const QVariantMap& properties)>;
    // Receives the distinct id the analytics client is to identify the user by (people records on).
    using Identify = std::function<void(const QString& distinctId)>;

    static MixpanelManager& shared();

    MixpanelManager(const MixpanelManager&) = delete;
    MixpanelManager& operator=(const MixpanelManager&) = delete;
    virtual ~MixpanelManager();

    // The central operation. Sends nothing (and identifies nobody) unless isEventEnabled(event).
    // Otherwise: identifies the user by a numeric "iClientId" and adds "App_UserClientId"; adds the
    // common properties (each replacing a caller's property of the same key); keeps the whole set
    // as the session's connectionDetailDict for the three connection events; hands the event to the
    // sink. A
    // property of a kind the client does not take sends the event with no properties at all.
    virtual void track(const QString& event, const QVariantMap& properties);
    // The same for an event of a session that is over (a request made before a sign-in or a
    // sign-out that fails after it): it goes out as nobody's, under the anonymous distinct id, with
    // none of the common properties that describe an account or its choice, and identifies nobody.
    void trackAnonymous(const QString& event, const QVariantMap& properties);
    // An event of work begun in a session (a failed request's): as track() while that session is
    // current, else as trackAnonymous().
    void trackOfSession(const QString& event, const QVariantMap& properties, bool sessionIsCurrent);

    // True only when "mixpanel_events" holds a list of texts, one of which equals the name
    // exactly. Absent, empty or of another type: false (until the back end sends a list, nothing
    // is sent).
    bool isEventEnabled(const QString& event) const;

    // The events; each builds its own properties and passes track().
    virtual void trackInstall();                                      // "VPNApp_Install"
    virtual void trackAppExit();                                      // "VPNApp_AppExit"
    virtual void trackLogin(qint64 clientId);                         // "VPNApp_Login" (identifies always)
    virtual void trackLoginFailed(const QVariantMap& properties);     // "VPNApp_LoginFailed"
    virtual void trackCountrySelected();                              // "VPNApp_CountrySelected"
    virtual void trackUpdate(const QString& from, const QString& to); // "VPNApp_UpdateNow"
    // The connection property set of the current attempt (see the .cpp for its members). Building
    // it consumes the connection manager's failover mark when it reports a failover.
    virtual QVariantMap connectionProperties();
    virtual void trackConnectionCancelled();       // "VPNApp_VPNConnectionCancelled"
    virtual void trackConnected();                 // "VPNApp_VPNConnected"
    virtual void trackDisconnected(bool manually); // "VPNApp_VPNDisconnected"
    // "VPNApp_VPNUnableToConnect"; code 0 means none. Not sent when the message contains
    // "No Internet" (case-sensitive).
    virtual void trackUnableToConnect(const QString& message, qint64 code, bool shownToUser);
    virtual void trackDidItWork(bool worked); // "VPNApp_DidItWork"
    // "VPNApp_Rating" with the stars cut toward zero; a value that is not a finite number within
    // the integer range is not sent.
    virtual void trackRating(double stars);
    void trackUnableToBrowse(const QString& errorMessage); // "VPNApp_VPNUnableToBrowse"

    // The distinct id of nobody signed in.
    static QString anonymousId() { return QStringLiteral("-1"); }
    // Identifies the analytics client as nobody signed in.
    void identifyAnonymous();
    // True when the last identity given to the analytics client is a signed-in account's.
    bool identifiesAnAccount() const { return m_identity && *m_identity != anonymousId(); }

    // The analytics state of the session now (AccountSession's part).
    AnalyticsSessionState& sessionState() const;

    // Replaces the sink; an empty one restores the default, which writes the event's name (never
    // its properties) as a debug line.
    void setSink(Sink sink);
    // Replaces the identify hook; an empty one restores the default, which does nothing.
    void setIdentify(Identify identify);
    // The connection manager's side (not owned; nullptr: none, which reads as no failover, no
    // attempts, no protocol and the start-page flags' initial values).
    void setConnectionSource(AnalyticsConnectionSource* source);

    // The properties as the analytics client takes them, or nothing when one value is of another
    // kind.
    static std::optional<QVariantMap> clientProperties(const QVariantMap& properties);

    // The common properties added to P by track(), after "App_UserClientId".
    void addCommonProperties(QVariantMap& properties) const;
    // Those of them that describe no account: what an event of nobody signed in carries.
    void addDeviceProperties(QVariantMap& properties) const;

    // The analytics state of the connection (the session's is in sessionState()). Declared fields
    // that nothing reads or writes are kept for the connection screens' sake:
    // beforeConnectionCountry, sessionLength, vpnNetworkException, isDialedWithOptimization,
    // isDialedWithPskMechanism, appServerIpForSmartConnect.
    QString beforeConnectionCountry;
    QDateTime connectionStartTime;
    QDateTime connectionEndTime;
    QDateTime applicationStartTime;
    QDateTime applicationEndTime;
    QDateTime timeTakenToFindFastestServerStart;
    QDateTime timeTakenToFindFastestServerEnd;
    QDateTime timeTakenToConnectStart;
    QDateTime timeTakenToConnectEnd;
    double sdkTotalTimeTakenToConnect = 0.0; // seconds
    double sdkTimeElapsedSinceConnect = 0.0; // seconds
    QString sessionLength;
    QString vpnNetworkException;
    bool isOptimizationEnabled = false;
    bool isDialedWithOptimization = false;
    bool isPskMechanismEnabled = false;
    bool isDialedWithPskMechanism = false;
    QString appServerIpForSmartConnect;
    QString tunnelSDKVersion;

protected:
    // Every time point starts at the creation time.
    MixpanelManager();

private:
    void identify(const QString& distinctId);

    Sink m_sink;
    Identify m_identify;
    std::optional<QString> m_identity; // none until the first identify
    AnalyticsConnectionSource* m_connectionSource = nullptr;
};
