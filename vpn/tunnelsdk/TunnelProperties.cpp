/*
 * Builds the value that tells the engine what to dial, one initialiser for each way of naming a
 * target, and renders such a value as text. The initialisers share a helper that sets the kind and
 * protocol, then fill the field that belongs to their kind; the other fields keep their defaults.
 * Readers therefore look at the kind first and use the field that goes with it, as
 * debugDescription does here and the simulator's detailsFor does for its reports.
 */
#include "TunnelProperties.h"

namespace {

// Leaves useOptimization false. No initialiser takes it, so a caller that wants it sets it on the
// returned value.
TunnelProperties ofKind(TunnelProperties::Kind kind, const std::optional<TunnelProtocol>& protocol) {
    TunnelProperties properties;
    properties.kind = kind;
    properties.protocol = protocol;
    return properties;
}

} // namespace

TunnelProperties TunnelProperties::initWithProtocol(const TunnelProtocol& protocol, const QStringList& tags) {
    TunnelProperties properties = ofKind(Kind::Smart, protocol);
    properties.tags = tags;
    return properties;
}

TunnelProperties TunnelProperties::initWithDedicatedHostName(const QString& hostName,
                                                             const TunnelProtocol& protocol) {
    TunnelProperties properties = ofKind(Kind::DedicatedHost, protocol);
    properties.dedicatedHostName = hostName;
    return properties;
}

TunnelProperties TunnelProperties::initWithCountry(const TunnelCountry& country,
                                                   const TunnelProtocol& protocol) {
    TunnelProperties properties = ofKind(Kind::Country, protocol);
    properties.country = country;
    return properties;
}

TunnelProperties TunnelProperties::initWithCity(const TunnelCity& city, const TunnelProtocol& protocol) {
    TunnelProperties properties = ofKind(Kind::City, protocol);
    properties.city = city;
    return properties;
}

TunnelProperties TunnelProperties::initWithChannel(const TunnelChannel& channel,
                                                   const TunnelProtocol& protocol) {
    TunnelProperties properties = ofKind(Kind::Channel, protocol);
    properties.channel = channel;
    return properties;
}

TunnelProperties TunnelProperties::initWithPreSharedKey(const QString& preSharedKey) {
    TunnelProperties properties = ofKind(Kind::PreSharedKey, std::nullopt);
    properties.preSharedKey = preSharedKey;
    return properties;
}

QString TunnelProperties::debugDescription() const {
    // "none" stands for an absent protocol; a protocol with an empty slug prints as nothing.
    const QString protocolText = protocol ? protocol->protocol : QStringLiteral("none");
    switch (kind) {
    case Kind::Smart:
        // Passing all the texts in one arg call fills the places in a single pass, so a "%2"
        // inside a tag or host name is not replaced in turn.
        return QStringLiteral("<TunnelProperties smart, protocol: %1, tags: [%2]>")
            .arg(protocolText, tags.join(QStringLiteral(", ")));
    case Kind::DedicatedHost:
        return QStringLiteral("<TunnelProperties host: %1, protocol: %2>")
            .arg(dedicatedHostName, protocolText);
    case Kind::Country:
        // The fields are public, so the kind may be Country with no country set; value_or then
        // prints an empty name instead of reading an empty optional.
        return QStringLiteral("<TunnelProperties country: %1, protocol: %2, optimization: %3>")
            .arg(country.value_or(TunnelCountry()).country, protocolText,
                 useOptimization ? QStringLiteral("on") : QStringLiteral("off"));
    case Kind::City:
        // The id is made text first so that the one-pass form of arg applies here too.
        return QStringLiteral("<TunnelProperties city: %1, country: %2, protocol: %3, optimization: %4>")
            .arg(QString::number(city.value_or(TunnelCity()).cityId), city.value_or(TunnelCity()).country,
                 protocolText, useOptimization ? QStringLiteral("on") : QStringLiteral("off"));
    case Kind::Channel:
        return QStringLiteral("<TunnelProperties channel: %1, protocol: %2>")
            .arg(QString::number(channel.value_or(TunnelChannel()).channelId), protocolText);
    case Kind::PreSharedKey:
        // Keep this text constant: the simulator sends the description out in its dial-accepted
        // message.
        return QStringLiteral("<TunnelProperties pre-shared key>");
    case Kind::Unspecified:
        break;
    }
    return QStringLiteral("<TunnelProperties no location>");
}
