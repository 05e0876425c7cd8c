#pragma once

#include <QString>
#include <QVariantMap>

// What the analytics event layer keeps for one session of who is signed in (a part of
// AccountSession): the latest choice's server type and secure-download switch, the connection
// attempt under way, whether a reconnect after a loss of internet came, and the connection
// report's payload. A change of who is signed in begins the next session without any of it, so the
// events and reports of one session never describe another.
struct AnalyticsSessionState {
    // "Smart Connect", "Country", "City", "Channel", "Purpose" or "Manual Connect": the server type
    // of the latest choice; written by every screen that stores a choice.
    QString selectedServerType;
    // The current connection attempt, a new UUID each time the connecting screen shows.
    QString sessionID;
    bool isSecureEnable = false;
    // A connection of the session was restarted after a loss of internet.
    bool isReconnectOnUTB = false;
    // The whole property set of the session's latest allowed "VPNApp_VPNConnect",
    // "VPNApp_VPNConnected" or "VPNApp_VPNDisconnected": the payload of the connection report.
    QVariantMap connectionDetailDict;
};
