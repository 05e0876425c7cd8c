#include "AppManager.h"

#include "api/Config.h"
#include "api/Service.h"
#include "api/services/GeneratePSKInput.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/entities/Countries.h"
#include "store/entities/Proxy_Channel.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/NetworkReachability.h"
#include "vpn/SelectionIds.h"
#include "vpn/tunnelsdk/TunnelManager.h"

#include <limits>

namespace {

UserDefaults& defaults() {
    return UserDefaults::standard();
}

// Dial errors that end the choice at once: no failover, no event.
bool endsChoiceAtOnce(int code) {
    return code == 5039 || code == 5041 || code == 5043;
}

} // namespace

AppManager& AppManager::shared() {
    // A function-local static is made exactly once, also when two threads ask at the same time.
    static AppManager* const instance = new AppManager();
    return *instance;
}

AppManager::AppManager()
    : service(std::make_unique<Service>()) {
    // The IP-location, VPN-SDK token and connection-detail services, in this order.
    for (const ServiceId id :
         {ServiceId::IPLocation, ServiceId::TunnelAccessToken, ServiceId::ConnectionDetail}) {
        service->loadService(id);
    }
    if (defaults().contains(QStringLiteral("total_number_of_connections"))) {
        totalNumberofConnections = defaults().integer(QStringLiteral("total_number_of_connections"));
    }
    // The pre-shared-key request leaves the country, city and purpose out for a channel choice; it
    // asks the current choice when its parameters are built (on the main thread).
    GeneratePSKInput::setChoiceTypeReader(
        [] { return AppManager::shared().connectionObject.selectedServerType; });
}

AppManager::~AppManager() = default;

void AppManager::setUpVPNSDK() {
    TunnelManager::sharedInstanceWithSecretKey(Config::vpnSdkSecretKey());
    TunnelManager* sdk = TunnelManager::sharedInstance();
    sdk->setDelegate(this);
    sdk->setStateDidChangedHandler([](int) {});
}

bool AppManager::isUserLoggedIn() {
    return defaults().holdsBool(QStringLiteral("isUserLoggedIn")) &&
           defaults().boolValue(QStringLiteral("isUserLoggedIn"));
}

std::optional<QString> AppManager::textDefault(const QString& key, const QString& fallbackKey) {
    for (const QString& name : {key, fallbackKey}) {
        if (defaults().contains(name)) {
            return defaults().holdsString(name) ? defaults().string(name).value_or(QString()) : QString();
        }
    }
    return std::nullopt;
}

std::optional<QString> AppManager::selectedProtocolName() {
    return textDefault(QStringLiteral("selected_protocol"), QStringLiteral("default_protocol"));
}

std::optional<QString> AppManager::selectedProtocolSlug() {
    return textDefault(QStringLiteral("selected_protocol_slug"), QStringLiteral("default_protocol_slug"));
}

qint64 AppManager::selectedProtocolId() {
    return integerDefault(QStringLiteral("selected_protocol_id"), QStringLiteral("default_protocol_id"));
}

qint64 AppManager::selectedProtocolNumber() {
    return integerDefault(QStringLiteral("selected_protocol_number"),
                          QStringLiteral("default_protocol_number"));
}

qint64 AppManager::integerDefault(const QString& key, const QString& fallbackKey) {
    for (const QString& name : {key, fallbackKey}) {
        if (defaults().contains(name)) {
            return defaults().integer(name);
        }
    }
    return 0;
}

QList<QVariantMap> AppManager::enabledAdvanceFeatures() {
    const QVariant stored = defaults().object(QStringLiteral("AdvanceFeatureEnabledIds"));
    if (stored.typeId() != QMetaType::QVariantList) {
        return {};
    }
    QList<QVariantMap> features;
    for (const QVariant& item : stored.toList()) {
        if (item.typeId() != QMetaType::QVariantMap) {
            return {};
        }
        features.append(item.toMap());
    }
    return features;
}

QDateTime AppManager::connectedSinceDate() {
    if (const TunnelManager* sdk = TunnelManager::sharedInstance()) {
        if (const auto connectedAt = sdk->getConnectedTime()) {
            return *connectedAt;
        }
    }
    return QDateTime::currentDateTime();
}

bool AppManager::isNetworkReachable() {
    return NetworkReachability::isReachable();
}

void AppManager::connectWith(ConnectionClass choice) {
    connectionObject = std::move(choice);
    switchMainScreen(ConnectionPhase::Connecting);
}

void AppManager::connectWithSmartConnect() {
    ConnectionClass choice;
    choice.selectedServerType = QStringLiteral("Smart Connect");
    connectWith(std::move(choice));
    for (const char* key : {"selected_country_id", "selected_country_name", "selected_country_flag",
                            "App_SelectedCountry", "App_SelectedCountrySlug"}) {
        defaults().remove(QString::fromLatin1(key));
    }
}

void AppManager::connectWithLastSelection() {
    if (!defaults().contains(QStringLiteral("iClientId"))) {
        return;
    }
    if (defaults().boolValue(QStringLiteral("selected_country_automatic"))) {
        connectWithSmartConnect();
        return;
    }

    if (defaults().contains(QStringLiteral("selected_country_id"))) {
        const auto countryId =
            SelectionIds::countryId(defaults().object(QStringLiteral("selected_country_id")));
        const qint64 protocolId = selectedProtocolId();
        // Catalogue ids are 16-bit: a protocol id beyond that offers no country.
        if (!countryId || protocolId < std::numeric_limits<qint16>::min() ||
            protocolId > std::numeric_limits<qint16>::max()) {
            return;
        }
        for (const auto& country :
             DataBaseFetchRequestManegar::shared().countriesForProtocol(int(protocolId))) {
            if (country->country_id() != *countryId) {
                continue;
            }
            if (defaults().contains(QStringLiteral("App_SelectedPurpose"))) {
                selectedPurpose =
                    defaults().string(QStringLiteral("App_SelectedPurpose")).value_or(QString());
            }
            ConnectionClass choice;
            choice.selectedServerType = defaults().holdsString(QStringLiteral("selected_server_type"))
                                            ? *defaults().string(QStringLiteral("selected_server_type"))
                                            : QString();
            choice.serverAddress = QString();
            choice.selectedCountry = country;
            connectWith(std::move(choice));
            return;
        }
        return;
    }

    if (defaults().contains(QStringLiteral("selected_channel_id"))) {
        const auto channelId =
            SelectionIds::channelId(defaults().object(QStringLiteral("selected_channel_id")));
        if (!channelId) {
            return;
        }
        for (const auto& channel : DataBaseFetchRequestManegar::shared().allProxyChannels()) {
            if (channel->channel_id() != *channelId) {
                continue;
            }
            ConnectionClass choice;
            choice.selectedServerType = QStringLiteral("Channel");
            choice.serverAddress = QString();
            choice.selectedChannel = channel;
            connectWith(std::move(choice));
            return;
        }
    }
}

// The SDK's reports. Each keeps what the manager itself knows of the tunnel and asks for the phase
// that the report ends in; the connecting screen is up (phase 0) when a dial's reports begin.

void AppManager::tunnelManagerDidInitialized(TunnelManager*) {}

void AppManager::tunnelManagerDidConnecting(const std::optional<TunnelConnectionDetails>&) {
    // The phase stays: the connecting screen is already shown.
}

void AppManager::tunnelManagerDidConnect(const std::optional<TunnelConnectionDetails>& details) {
    if (details && details->serverIp) {
        defaults().set(QStringLiteral("App_ServerIP"), *details->serverIp);
    }
    totalNumberofConnections = totalNumberofConnections.value_or(0) + 1;
    defaults().set(QStringLiteral("total_number_of_connections"), *totalNumberofConnections);
    switchMainScreen(ConnectionPhase::Connected);
}

void AppManager::tunnelManagerDidReceivedConnectedLocation(const std::optional<TunnelLocation>& location,
                                                           const std::optional<TunnelError>& error) {
    if (!error && location && location->ip) {
        afterConnectionIso = defaults().holdsString(QStringLiteral("selected_country_flag"))
                                 ? *defaults().string(QStringLiteral("selected_country_flag"))
                                 : QStringLiteral("ic_globe");
        afterConnectionCountry = location->country && !location->country->name.isEmpty()
                                     ? location->country->name
                                     : QStringLiteral("Automatic");
        defaults().set(QStringLiteral("ip_Address_Value"), *location->ip);
        defaults().set(QStringLiteral("App_ServerIP"), *location->ip);
    } else {
        defaults().set(QStringLiteral("ip_Address_Value"), QStringLiteral("---.---.---"));
        afterConnectionIso = QStringLiteral("ic_globe");
        afterConnectionCountry = QStringLiteral("Automatic");
    }
    NotificationCenter::defaultCenter().post(QStringLiteral("UPDATE_LOCATION_IP_ADDRESS"));
}

void AppManager::tunnelManagerDidDisconnect(const std::optional<TunnelConnectionDetails>&) {
    afterConnectionCountry = QStringLiteral("Anonymous");
    if (isCancelledManually) {
        // The user cancelled the dial.
        isCancelledManually = false;
        switchMainScreen(ConnectionPhase::Idle);
        return;
    }
    // The connected screen's timer state.
    defaults().remove(QStringLiteral("timerStartDate"));
    defaults().set(QStringLiteral("isTimerRunning"), false);
    switchMainScreen(ConnectionPhase::Idle);
}

void AppManager::tunnelManagerOnRedialing(const std::optional<TunnelConnectionDetails>& details,
                                          const std::optional<TunnelError>&) {
    // The SDK dials again by itself; the phase stays.
    if (details) {
        connectionAttempts = details->connectionAttempts;
    }
}

void AppManager::tunnelManagerDialErrorReceived(const std::optional<TunnelError>& error,
                                                const std::optional<TunnelConnectionDetails>&) {
    if (!error || endsChoiceAtOnce(error->code)) {
        switchMainScreen(ConnectionPhase::Idle);
        return;
    }
    // Without a stored choice the connecting screen stays until the user cancels.
    if (!defaults().contains(QStringLiteral("selected_server_type"))) {
        return;
    }
    connectionAttempts = 1;
    switchMainScreen(ConnectionPhase::Idle);
}

void AppManager::tunnelManagerOnUnableToAccessInternet(const std::optional<TunnelError>&,
                                                       const std::optional<TunnelConnectionDetails>&) {
    // The tunnel stays up; the phase stays.
}

void AppManager::saveStartPagePopupFlags() {
    DefaultsKeys::isStartPagePopupShown.set(isStartPagePopupShown);
    DefaultsKeys::isRedirectedToStartPage.set(isRedirectedToStartPage);
    DefaultsKeys::isDoNotShowStartPagePopup.set(canShowStartPagePopup);
}
