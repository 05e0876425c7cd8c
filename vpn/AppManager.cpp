/*
 * Holds the current connection choice and starts connections, either smart ones or from the
 * selection remembered in the user defaults. Each start goes through connectWith, which stores the
 * choice and then switches the main screen to its connecting phase; the SDK is not called on that
 * path here. The protocol readers prefer the user's selected value to the default one. The static
 * methods that need state reach it through shared(), whose first call also loads the services and
 * gives the pre-shared-key request its reader.
 */
#include "AppManager.h"

#include "api/Config.h"
#include "api/Service.h"
#include "api/services/GeneratePSKInput.h"
#include "platform/AccountSession.h"
#include "platform/Clock.h"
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

// The instance is never deleted, so it stays reachable during shutdown and its destructor does not
// run at exit.
AppManager& AppManager::shared() {
    // A function-local static is made exactly once, also when two threads ask at the same time.
    static AppManager* const instance = new AppManager();
    return *instance;
}

// Asks for the current account session on each call, so the dial state belongs to that session and
// not to this object, which outlives it.
DialSessionState& AppManager::sessionDials() {
    return AccountSession::current()->part<DialSessionState>();
}

// The reader installed at the end calls shared() only when it runs. A call to shared() from within
// this constructor would enter the static's initialization a second time.
AppManager::AppManager()
    : service(std::make_unique<Service>())
    , m_clock(&Clock::system()) {
    // The IP-location, VPN-SDK token and connection-detail services, in this order.
    for (const ServiceId id :
         {ServiceId::IPLocation, ServiceId::TunnelAccessToken, ServiceId::ConnectionDetail}) {
        service->loadService(id);
    }
    // With nothing stored, the member keeps its initial value.
    if (DefaultsKeys::totalNumberOfConnections.isStored()) {
        totalNumberofConnections = DefaultsKeys::totalNumberOfConnections.coerced();
    }
    // The pre-shared-key request leaves the country, city and purpose out for a channel choice; it
    // asks the current choice when its parameters are built (on the main thread).
    GeneratePSKInput::setChoiceTypeReader(
        [] { return AppManager::shared().connectionObject.selectedServerType; });
}

AppManager::~AppManager() = default;

// An SDK set in m_sdk takes precedence over the shared one.
TunnelManager* AppManager::tunnelManager() const {
    return m_sdk ? m_sdk : TunnelManager::sharedInstance();
}

// The call with the secret key comes first, then the instance is fetched by the plain accessor.
// This works on the shared SDK even when m_sdk is set, and the state handler it installs does
// nothing.
void AppManager::setUpVPNSDK() {
    TunnelManager::sharedInstanceWithSecretKey(Config::vpnSdkSecretKey());
    TunnelManager* sdk = TunnelManager::sharedInstance();
    sdk->setDelegate(this);
    sdk->setStateDidChangedHandler([](int) {});
}

bool AppManager::isUserLoggedIn() {
    return DefaultsKeys::isUserLoggedIn.isTrue();
}

// The first key that is stored decides, even when its value cannot be read: that gives an empty
// text, not the fallback. nullopt means that neither key is stored.
std::optional<OutsideText> AppManager::textDefault(const DefaultsKeys::OutsideTextKey& key,
                                                   const DefaultsKeys::OutsideTextKey& fallbackKey) {
    for (const DefaultsKeys::OutsideTextKey* stored : {&key, &fallbackKey}) {
        if (stored->isStored()) {
            return stored->value().value_or(OutsideText());
        }
    }
    return std::nullopt;
}

std::optional<OutsideText> AppManager::selectedProtocolName() {
    return textDefault(DefaultsKeys::selectedProtocol, DefaultsKeys::defaultProtocol);
}

std::optional<OutsideText> AppManager::selectedProtocolSlug() {
    return textDefault(DefaultsKeys::selectedProtocolSlug, DefaultsKeys::defaultProtocolSlug);
}

qint64 AppManager::selectedProtocolId() {
    return integerDefault(DefaultsKeys::selectedProtocolId.name(), DefaultsKeys::defaultProtocolId.name());
}

qint64 AppManager::selectedProtocolNumber() {
    return integerDefault(DefaultsKeys::selectedProtocolNumber.name(),
                          DefaultsKeys::defaultProtocolNumber.name());
}

// Presence decides, not the value: a selected id stored as 0 wins over a default of 5. A result of
// 0 can therefore also mean that neither key is stored.
qint64 AppManager::integerDefault(const QString& key, const QString& fallbackKey) {
    const UserDefaults& defaults = UserDefaults::standard();
    for (const QString& name : {key, fallbackKey}) {
        if (defaults.contains(name)) {
            return defaults.integer(name);
        }
    }
    return 0;
}

// All or nothing: if the second of three items is not a map, the result is empty, not the other
// two.
QList<QVariantMap> AppManager::enabledAdvanceFeatures() {
    const QVariant stored = DefaultsKeys::advanceFeatureEnabledIds.object();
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

// Without an SDK or a connected time the answer is the present moment, so a duration counted from
// it starts at zero.
QDateTime AppManager::connectedSinceDate() {
    if (const TunnelManager* sdk = AppManager::shared().tunnelManager()) {
        if (const auto connectedAt = sdk->getConnectedTime()) {
            return *connectedAt;
        }
    }
    return shared().m_clock->now();
}

bool AppManager::isNetworkReachable() {
    // An installed check replaces the real one entirely; the reference avoids copying the function
    // on each call.
    const std::function<bool()>& installed = shared().m_isNetworkReachable;
    return installed ? installed() : NetworkReachability::isReachable(std::nullopt);
}

void AppManager::connectWith(ConnectionClass choice) {
    // Stored before the screen switch, so that whatever the switch runs already reads the new
    // choice.
    connectionObject = std::move(choice);
    switchMainScreen(ConnectionPhase::Connecting);
}

void AppManager::connectWithSmartConnect() {
    ConnectionClass choice;
    choice.selectedServerType = QStringLiteral("Smart Connect");
    connectWith(std::move(choice));
    using namespace DefaultsKeys;
    // Forgets the remembered country. If it stayed, connectWithLastSelection would pick it again
    // once selectedCountryAutomatic is off.
    for (const Key* key :
         std::initializer_list<const Key*>{&selectedCountryId, &selectedCountryName, &selectedCountryFlag,
                                           &appSelectedCountry, &appSelectedCountrySlug}) {
        key->remove();
    }
}

// Tries the automatic choice, then a stored country, then a stored channel. The first one that is
// set decides: when it cannot be resolved, nothing is connected and the later ones are not tried.
// Without a stored client id nothing happens at all.
void AppManager::connectWithLastSelection() {
    if (!DefaultsKeys::clientId.isStored()) {
        return;
    }
    if (DefaultsKeys::selectedCountryAutomatic.value()) {
        connectWithSmartConnect();
        return;
    }

    if (DefaultsKeys::selectedCountryId.isStored()) {
        const auto countryId = DefaultsKeys::selectedCountryId.value();
        // 0 when no protocol is stored, which is then looked up like any other id.
        const qint64 protocolId = selectedProtocolId();
        // Catalogue ids are 16-bit: a protocol id beyond that offers no country.
        if (!countryId || protocolId < std::numeric_limits<qint16>::min() ||
            protocolId > std::numeric_limits<qint16>::max()) {
            return;
        }
        // The range check above makes the narrowing to int lossless. Only countries offered for
        // this protocol are searched, so a stored country can be missing here although it exists
        // for another.
        for (const auto& country :
             DataBaseFetchRequestManegar::shared().countriesForProtocol(int(protocolId))) {
            if (country->country_id() != *countryId) {
                continue;
            }
            // Set before connectWith, so the purpose is in place when the screen switches. A
            // stored value that cannot be converted gives an empty purpose, while an absent one
            // leaves the member as it was.
            if (DefaultsKeys::selectedPurpose.isStored()) {
                selectedPurpose = DefaultsKeys::selectedPurpose.coerced().value_or(QString());
            }
            ConnectionClass choice;
            // The server type comes from the defaults here, whereas the smart and channel choices
            // set a fixed one.
            choice.selectedServerType = DefaultsKeys::selectedServerType.valueOr(QString());
            choice.serverAddress = QString();
            choice.selectedCountry = country;
            connectWith(std::move(choice));
            return;
        }
        // The stored country is not on offer: stop here, so that a channel also left in the
        // defaults is not connected in its place.
        return;
    }

    if (DefaultsKeys::selectedChannelId.isStored()) {
        // The stored object is converted first; one that yields no channel id ends the attempt.
        const auto channelId = SelectionIds::channelId(DefaultsKeys::selectedChannelId.object());
        if (!channelId) {
            return;
        }
        // Unlike the countries, channels are searched without regard to the protocol. If none has
        // the id, the loop runs out and the current choice and screen stay as they are.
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
