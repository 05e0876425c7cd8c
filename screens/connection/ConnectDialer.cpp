/*
 * Turns a chosen route into one call of the VPN SDK. A dial hands the SDK the credential, builds
 * the tunnel properties, writes the stored keys that describe the route and then goes through
 * dialWithEvents to dial; the failover dial skips the events and calls dial directly. The keys are
 * shared state read by the analytics, so they have to be written before dialWithEvents runs. The
 * outcome comes back later through callbacks, which therefore hold copies of what they need.
 */
#include "ConnectDialer.h"

#include "ConnectionLog.h"
#include "api/OutsideTextKeys.h"
#include "api/analytics/MixpanelManager.h"
#include "platform/CredentialStore.h"
#include "platform/DefaultsKeys.h"
#include "vpn/AppManager.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelProperties.h"

namespace {

// Our own name of the way a dial was made, as the analytics read it back.
void setConnectionMethod(const QString& method) {
    DefaultsKeys::connectionMethod.set(
        OutsideText::composed(method, {}, DefaultsKeys::connectionMethod.kind()));
}

// A host the dial goes to: typed by the user or named by the catalogue.
void setServerAddress(const QString& host) {
    DefaultsKeys::serverAddress.set(OutsideText::admit(host, DefaultsKeys::serverAddress.kind()));
}

// What the SDK says (an error's description, a dial's message) is outside text: bounded as a
// message before a debug line holds it.
QString sdkText(const std::optional<QString>& text) {
    return OutsideText::admit(text.value_or(QString()), OutsideText::Kind::Message).rawString();
}

TunnelProtocol selectedProtocol() {
    // Asked at the time of the dial, so a protocol picked since the last one is used.
    return TunnelProtocol(AppManager::selectedProtocolSlug().value_or(OutsideText()).rawString());
}

} // namespace

ConnectDialer::ConnectDialer(AppManager& manager, MixpanelManager& analytics, SdkProvider sdk)
    : m_manager(manager)
    , m_analytics(analytics)
    , m_sdk(std::move(sdk)) {}

void ConnectDialer::dialSmart(const std::optional<SmartConnectServer>& server,
                              const VpnCredentials::Pair& credentials, FailureHandler onFailure) {
    // The credential goes to the SDK before connectWithProperties, as the properties built here do
    // not carry it.
    setCredential(credentials);
    const TunnelProperties properties = TunnelProperties::initWithProtocol(selectedProtocol());
    // Copied out of the server because the failure callback below runs later, when the caller's
    // reference may no longer be valid.
    const std::optional<OutsideText> serverType = server ? server->server_type : std::nullopt;
    DefaultsKeys::serverAddress.set(server ? server->dns : std::nullopt);
    DefaultsKeys::vpnServerType.set(serverType);
    m_manager.sessionDials().isConnectedWithFailover = false;
    setConnectionMethod(QStringLiteral("SmartConnect"));
    // The caller's handler runs first and the server type is written after it, so whatever the
    // handler does to that key, it ends up holding this dial's type.
    dialWithEvents(properties, [serverType, onFailure = std::move(onFailure)](const auto& error) {
        if (onFailure) {
            onFailure(error);
        }
        DefaultsKeys::vpnServerType.set(serverType);
    });
}

void ConnectDialer::dialManual(const QString& host, const VpnCredentials::Pair& credentials,
                               FailureHandler onFailure) {
    setCredential(credentials);
    const TunnelProperties properties = TunnelProperties::initWithDedicatedHostName(host, selectedProtocol());
    setServerAddress(host);
    m_manager.sessionDials().isConnectedWithFailover = false;
    setConnectionMethod(QStringLiteral("Manual"));
    dialWithEvents(properties, std::move(onFailure));
}

void ConnectDialer::dialByParameters(const VpnCredentials::Pair& credentials, const Location& location,
                                     bool useOptimization, FailureHandler onFailure) {
    setCredential(credentials);
    // This route names no host, so the one an earlier dial left is overwritten.
    DefaultsKeys::serverAddress.set(OutsideText());
    TunnelProperties properties;
    // The first value given wins: with city id 12 and country slug "de" the dial goes to the city,
    // and the slug is just handed along with it. The optimization flag is applied to city and
    // country dials and not to a channel dial. With none of the three, the properties stay as
    // constructed.
    if (location.cityId) {
        const TunnelCity city(*location.cityId, location.countrySlug.value_or(QString()));
        qCDebug(lcConnectionScreens).noquote() << "[city]" << city.debugDescription();
        properties = TunnelProperties::initWithCity(city, selectedProtocol());
        properties.useOptimization = useOptimization;
    } else if (location.countrySlug) {
        const TunnelCountry country(*location.countrySlug);
        qCDebug(lcConnectionScreens).noquote() << "[city] country:" << country.debugDescription();
        properties = TunnelProperties::initWithCountry(country, selectedProtocol());
        properties.useOptimization = useOptimization;
    } else if (location.channelId) {
        properties =
            TunnelProperties::initWithChannel(TunnelChannel(*location.channelId), selectedProtocol());
    }
    DefaultsKeys::isDialedWithFailover.set(false);
    setConnectionMethod(QStringLiteral("Params"));
    dialWithEvents(
        properties,
        [onFailure = std::move(onFailure)](const std::optional<TunnelError>& error) {
            qCDebug(lcConnectionScreens).noquote()
                << "[city] unable to connect -"
                << sdkText(error ? std::optional(error->localizedDescription) : std::nullopt);
            if (onFailure) {
                onFailure(error);
            }
        },
        [](const std::optional<QString>& message) {
            qCDebug(lcConnectionScreens).noquote()
                << "[Tunnel Manager][connect] success:" << sdkText(message);
        });
}

void ConnectDialer::dialWithKey(const QString& key, const VpnCredentials::Pair& credentials,
                                FailureHandler onFailure) {
    DefaultsKeys::serverAddress.set(OutsideText());
    setCredential(credentials);
    const TunnelProperties properties = TunnelProperties::initWithPreSharedKey(key);
    // The key is kept in the credential store only; the dial needs no answer of its service.
    CredentialStore::write(DefaultsKeys::preSharedKey.name(), key);
    m_manager.sessionDials().isConnectedWithFailover = false;
    setConnectionMethod(QStringLiteral("PSK"));
    dialWithEvents(properties, std::move(onFailure));
}

void ConnectDialer::dialFailover(const QString& host, const VpnCredentials::Pair& credentials,
                                 FailureHandler onFailure) {
    setCredential(credentials);
    const TunnelProperties properties = TunnelProperties::initWithDedicatedHostName(host, selectedProtocol());
    setServerAddress(host);
    // Marks the session as a failover dial, where the smart, manual and key dials clear the same
    // flag. The stored connection method is left as it stands.
    m_manager.sessionDials().isConnectedWithFailover = true;
    dial(properties, std::move(onFailure), {});
}

void ConnectDialer::cancelDial() {
    // The provider is asked at each use instead of keeping a pointer, so an instance that appears
    // after this object was made is found.
    if (TunnelManager* sdk = m_sdk()) {
        sdk->cancelVPN();
    }
}

void ConnectDialer::setCredential(const VpnCredentials::Pair& credentials) {
    if (TunnelManager* sdk = m_sdk()) {
        sdk->setTunnelCredential(
            TunnelCredential::initWithUsername(credentials.username, credentials.password));
    }
}

void ConnectDialer::dialWithEvents(const TunnelProperties& properties, FailureHandler onFailure,
                                   std::function<void(const std::optional<QString>&)> completion) {
    // The connection properties are read from the stored keys at this moment, so a key written
    // after this call would be missing from the event.
    m_analytics.track(QStringLiteral("VPNApp_VPNConnect"), m_analytics.connectionProperties());
    m_manager.sendConnectionDetail(QStringLiteral("beforeConnection"));
    dial(properties, std::move(onFailure), std::move(completion));
}

void ConnectDialer::dial(const TunnelProperties& properties, FailureHandler onFailure,
                         std::function<void(const std::optional<QString>&)> completion) {
    TunnelManager* sdk = m_sdk();
    // Without an instance the dial ends here and neither callback is called, so a caller gets no
    // answer through them.
    if (!sdk) {
        qCDebug(lcConnectionScreens) << "no VPN SDK instance: nothing dialled";
        return;
    }
    sdk->connectWithProperties(
        properties,
        [completion = std::move(completion)](const std::optional<QString>& message) {
            // Most routes pass no completion, and calling an empty std::function throws, hence the
            // test here and for the failure handler below.
            if (completion) {
                completion(message);
            }
        },
        [onFailure = std::move(onFailure)](const std::optional<TunnelError>& error) {
            if (onFailure) {
                onFailure(error);
            }
        });
}
