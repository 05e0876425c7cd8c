#pragma once

#include "vpn/tunnelsdk/TunnelChannel.h"
#include "vpn/tunnelsdk/TunnelCity.h"
#include "vpn/tunnelsdk/TunnelCountry.h"
#include "vpn/tunnelsdk/TunnelProtocol.h"

#include <QString>
#include <QStringList>
#include <optional>

// What to dial. Made through one of the initialisers; a default-made value names no location and
// lets the SDK choose.
class TunnelProperties {
public:
    enum class Kind {
        Unspecified,   // no location: the SDK's choice
        Smart,         // initWithProtocol: the SDK picks the server (no tags: smart connect)
        DedicatedHost, // a host name or address typed by the user, or a failover host
        Country,
        City,
        Channel,
        PreSharedKey, // a key issued by the back end for this connection; no protocol
    };

    TunnelProperties() = default;

    static TunnelProperties initWithProtocol(const TunnelProtocol& protocol, const QStringList& tags = {});
    static TunnelProperties initWithDedicatedHostName(const QString& hostName,
                                                      const TunnelProtocol& protocol);
    static TunnelProperties initWithCountry(const TunnelCountry& country, const TunnelProtocol& protocol);
    static TunnelProperties initWithCity(const TunnelCity& city, const TunnelProtocol& protocol);
    static TunnelProperties initWithChannel(const TunnelChannel& channel, const TunnelProtocol& protocol);
    static TunnelProperties initWithPreSharedKey(const QString& preSharedKey);

    // A one-line description for debug output; never contains the pre-shared key.
    QString debugDescription() const;

    Kind kind = Kind::Unspecified;
    std::optional<TunnelProtocol> protocol;
    QStringList tags;
    QString dedicatedHostName;
    std::optional<TunnelCountry> country;
    std::optional<TunnelCity> city;
    std::optional<TunnelChannel> channel;
    QString preSharedKey;
    // Read for country and city dials.
    bool useOptimization = false;
};
