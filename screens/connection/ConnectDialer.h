#pragma once

#include "api/services/SmartConnectServer.h"
#include "vpn/VpnCredentials.h"
#include "vpn/tunnelsdk/TunnelError.h"

#include <QString>
#include <functional>
#include <optional>

class AppManager;
class MixpanelManager;
class TunnelManager;
class TunnelProperties;

// The dials of the connecting screen: each writes the keys of its route (which the analytics
// connection properties read), sends "VPNApp_VPNConnect" and the "beforeConnection" detail, and
// hands the SDK the credential and the properties of the route. The failover dial sends neither
// event. A failure comes back through the dial's failure handler. Without an SDK instance nothing
// is dialled. Neither credentials nor the pre-shared key reach a debug line. Main thread only.
class ConnectDialer {
public:
    using FailureHandler = std::function<void(const std::optional<TunnelError>& error)>;
    using SdkProvider = std::function<TunnelManager*()>;
    // Where a dial by parameters goes: the first of city (with the country slug), country slug and
    // channel that is given; none: no location.
    struct Location {
        std::optional<QString> countrySlug;
        std::optional<int> cityId;
        std::optional<int> channelId;
    };

    ConnectDialer(AppManager& manager, MixpanelManager& analytics, SdkProvider sdk);

    // Smart connect: the SDK picks the server; "App_ServerAddress" and "App_VPNServerType" from the
    // smart server (removed when it has none). A failure re-writes "App_VPNServerType" after its
    // analytics event (the handler is told first).
    void dialSmart(const std::optional<SmartConnectServer>& server, const VpnCredentials::Pair& credentials,
                   FailureHandler onFailure);
    // The dedicated host the user typed.
    void dialManual(const QString& host, const VpnCredentials::Pair& credentials, FailureHandler onFailure);
    // By city, country slug or channel id (VpnCredentials::forParameterDial reads its credentials).
    void dialByParameters(const VpnCredentials::Pair& credentials, const Location& location,
                          bool useOptimization, FailureHandler onFailure);
    // With the pre-shared key of the back end, kept only in the credential store ("App_Psk").
    void dialWithKey(const QString& key, const VpnCredentials::Pair& credentials, FailureHandler onFailure);
    // The failover host the connection manager picked.
    void dialFailover(const QString& host, const VpnCredentials::Pair& credentials, FailureHandler onFailure);

    // Stops the SDK's dial.
    void cancelDial();

private:
    void setCredential(const VpnCredentials::Pair& credentials);
    // The analytics event, the connection detail and the dial.
    void dialWithEvents(const TunnelProperties& properties, FailureHandler onFailure,
                        std::function<void(const std::optional<QString>&)> completion = {});
    void dial(const TunnelProperties& properties, FailureHandler onFailure,
              std::function<void(const std::optional<QString>&)> completion);

    AppManager& m_manager;
    MixpanelManager& m_analytics;
    SdkProvider m_sdk;
};
