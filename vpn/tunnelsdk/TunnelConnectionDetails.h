#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

// What the SDK knows about the current or last connection.
class TunnelConnectionDetails {
public:
    std::optional<QString> serverIp;
    std::optional<QString> serverAddress;
    std::optional<QString> serverType;
    std::optional<QString> connectionMethod;
    std::optional<QString> fastestServerFindingMethod;
    // The fastest-server finder's reply, kept as the SDK got it (a map of property-list values);
    // invalid when there was none.
    QVariant fastestServerFindingApiResponse;
    // The protocol dialled, by slug.
    std::optional<QString> protocol;
    bool isDialedWithOptimization = false;
    // True when the connection ended through disconnectVPN or cancelVPN, false when it dropped.
    bool isDisconnectedManually = false;
    qint32 connectionAttempts = 0;
    double totalTimeTakenToConnect = 0.0; // seconds from the dial to the connection
    double timeElapsedSinceConnect = 0.0; // seconds the connection was up when it ended
};
