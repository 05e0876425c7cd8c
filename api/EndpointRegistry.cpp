/*
 * Holds the API's base URLs, user agent and endpoint paths in one in-memory record, created from
 * the defaults on first access. Reads and writes of that record go through values() under one
 * mutex, and getters return copies. Base URLs pass the address check before they are stored,
 * whether they come from Info.plist or a setter. The constant table beside it supplies each
 * endpoint's configuration key and default path and needs no lock.
 */
#include "EndpointRegistry.h"

#include "ServiceAddress.h"
#include "api/ApiLog.h"
#include "platform/Bundle.h"

#include <QMutex>

// Same order as the enum. Keep it at endpointCount entries: the array would accept fewer and fill
// the rest with value 0, which is user_registerDevice.
const std::array<EndpointRegistry::Endpoint, EndpointRegistry::endpointCount> EndpointRegistry::allEndpoints =
    {
        Endpoint::user_registerDevice,
        Endpoint::user_login,
        Endpoint::user_signup,
        Endpoint::user_getProfile,
        Endpoint::user_verifyGUID,
        Endpoint::password_forgotPassword,
        Endpoint::notification_checkForUpdate,
        Endpoint::home_getAllData,
        Endpoint::home_getFailovers,
        Endpoint::home_createTicketInZendesk,
        Endpoint::home_generatePsk,
        Endpoint::home_getHelpContent,
        Endpoint::home_smartConnect,
        Endpoint::feedback_requestChannel,
        Endpoint::feedback_appFeedback,
        Endpoint::get_proxy_channels,
        Endpoint::blog_getAllPostOfBlog,
        Endpoint::get_app_notifications,
        Endpoint::home_smartConnect_v2,
        Endpoint::user_mapAccount,
        Endpoint::source_location,
        Endpoint::auth_accessToken,
};

namespace {

// Whose the registry's keys are: the device's.
constexpr DefaultsKeys::Scope kConfigurationScope = DefaultsKeys::Scope::Device;

} // namespace

// Declarations of keys only. The setters below change the values in memory and leave the defaults
// store alone.
const DefaultsKeys::TextKey EndpointRegistry::baseURLKey{"base_url", kConfigurationScope};
const DefaultsKeys::TextKey EndpointRegistry::secondaryBaseURLKey{"secondary_base_url", kConfigurationScope};
const DefaultsKeys::TextKey EndpointRegistry::userAgentKey{"tarvo_useragent", kConfigurationScope};
const DefaultsKeys::TextKey EndpointRegistry::getJsonKey{"notification_getJson", kConfigurationScope};
const DefaultsKeys::BoolKey EndpointRegistry::isBaseURLPrimaryKey{"IS_BASE_URL_PRIMARY", kConfigurationScope};

namespace {

// One table row. Rows are matched to endpoints by position alone, so a new enumerator needs its
// row at the same place, and endpointCount must grow with them.
struct EndpointInfo {
    DefaultsKeys::TextKey key;
    const char* defaultPath;
};

// Indexed by EndpointRegistry::Endpoint: each endpoint's configuration key, declared here, and its
// compiled-in path.
const EndpointInfo kEndpoints[EndpointRegistry::endpointCount] = {
    {{"user_registerDevice", kConfigurationScope}, "devices/register"},
    {{"user_login", kConfigurationScope}, "users/login"},
    {{"user_signup", kConfigurationScope}, "signUp"},
    {{"user_getProfile", kConfigurationScope}, "users/%d/profile"},
    {{"user_verifyGUID", kConfigurationScope}, "users/%d/verify-guid/%d"},
    {{"password_forgotPassword", kConfigurationScope}, "password/email"},
    {{"notification_checkForUpdate", kConfigurationScope}, "applications/updates"},
    {{"home_getAllData", kConfigurationScope}, "applications/data"},
    {{"home_getFailovers", kConfigurationScope}, "applications/failover-dns"},
    {{"home_createTicketInZendesk", kConfigurationScope}, "tickets/ticket"},
    {{"home_generatePsk", kConfigurationScope}, "applications/generate-psk"},
    {{"home_getHelpContent", kConfigurationScope}, "applications/help-content/list"},
    {{"home_smartConnect", kConfigurationScope}, "applications/smart-connect-dns"},
    {{"feedback_requestChannel", kConfigurationScope}, "requestChannel"},
    {{"feedback_appFeedback", kConfigurationScope}, "applications/feedback"},
    {{"get_proxy_channels", kConfigurationScope}, "proxy/channels"},
    {{"blog_getAllPostOfBlog", kConfigurationScope}, "getAllPostOfBlog"},
    {{"get_app_notifications", kConfigurationScope}, "getAppNotifications"},
    {{"home_smartConnect_v2", kConfigurationScope}, "v2/smartConnect"},
    {{"user_mapAccount", kConfigurationScope}, "mapAccount"},
    {{"source_location", kConfigurationScope}, "ip2location"},
    {{"auth_accessToken", kConfigurationScope}, "v2/token/authorize"},
};

const char* const kUserAgentDefault = "tarvo-user-agent-mac-7.0.1";
const char* const kPrimaryFallback = "http://127.0.0.1:8787/api/";
const char* const kSecondaryFallback = "http://127.0.0.1:8788/api/";

// Relies on the enumerators having no explicit values: they count from 0, so user_registerDevice
// is index 0 and auth_accessToken is 21.
std::size_t indexOf(EndpointRegistry::Endpoint endpoint) {
    return static_cast<std::size_t>(endpoint);
}

// A base URL of Info.plist when present and allowed, else the loopback default.
QString baseFromInfo(const char* key, const char* fallback) {
    const auto text = Bundle::main().infoString(QString::fromLatin1(key));
    if (!text) {
        return QString::fromLatin1(fallback);
    }
    // A refused entry is treated like an absent one. The debug line names the key and the
    // fallback, not the refused text.
    if (!ServiceAddress::isAllowed(*text)) {
        qCDebug(lcApi,
                "EndpointRegistry: %s is not an allowed address (https, or http to loopback); using %s", key,
                fallback);
        return QString::fromLatin1(fallback);
    }
    return *text;
}

struct Values {
    QString currentBaseURL;
    QString primaryBaseURL;
    QString secondaryBaseURL;
    QString appUserAgent;
    std::array<QString, EndpointRegistry::endpointCount> paths;
};

// Must not call a getter or anything else that takes the registry lock: the first call of values()
// runs this with the lock held, and the mutex is not recursive.
Values defaults() {
    Values values;
    values.primaryBaseURL = EndpointRegistry::defaultPrimaryBaseURL();
    // The current base starts as the primary one.
    values.currentBaseURL = values.primaryBaseURL;
    values.secondaryBaseURL = EndpointRegistry::defaultSecondaryBaseURL();
    values.appUserAgent = QString::fromLatin1(kUserAgentDefault);
    for (std::size_t i = 0; i < EndpointRegistry::endpointCount; ++i) {
        values.paths[i] = QString::fromLatin1(kEndpoints[i].defaultPath);
    }
    return values;
}

// A function-local static, so the mutex exists before its first use, whichever code asks first.
QMutex& registryMutex() {
    static QMutex mutex;
    return mutex;
}

// Call with the lock held.
Values& values() {
    static Values instance = defaults();
    return instance;
}

// The pointer to member lets one function serve all three base URLs; name is used only for the
// debug line.
bool setBase(QString Values::*member, const char* name, const QString& url) {
    if (!ServiceAddress::isAllowed(url)) {
        qCDebug(lcApi, "EndpointRegistry: refused %s: not an allowed address (https, or http to loopback)",
                name);
        return false;
    }
    // Taken only after the address check, so a refused URL is logged without holding the lock.
    QMutexLocker lock(&registryMutex());
    values().*member = url;
    return true;
}

QString get(QString Values::*member) {
    QMutexLocker lock(&registryMutex());
    // The returned copy is made before the lock is released, so a later write cannot change what
    // the caller holds.
    return values().*member;
}

} // namespace

// Reads Info.plist anew on each call and ignores what the setters stored.
QString EndpointRegistry::defaultPrimaryBaseURL() {
    return baseFromInfo("TarvoPrimaryBaseURL", kPrimaryFallback);
}

QString EndpointRegistry::defaultSecondaryBaseURL() {
    return baseFromInfo("TarvoSecondaryBaseURL", kSecondaryFallback);
}

QString EndpointRegistry::currentBaseURL() {
    return get(&Values::currentBaseURL);
}

QString EndpointRegistry::primaryBaseURL() {
    return get(&Values::primaryBaseURL);
}

QString EndpointRegistry::secondaryBaseURL() {
    return get(&Values::secondaryBaseURL);
}

QString EndpointRegistry::appUserAgent() {
    return get(&Values::appUserAgent);
}

QString EndpointRegistry::accessTokenEndpoint() {
    // The lock is taken inside endpoint(); taking it here as well would deadlock.
    return endpoint(Endpoint::auth_accessToken);
}

bool EndpointRegistry::setCurrentBaseURL(const QString& url) {
    return setBase(&Values::currentBaseURL, "the current base URL", url);
}

bool EndpointRegistry::setPrimaryBaseURL(const QString& url) {
    return setBase(&Values::primaryBaseURL, "the primary base URL", url);
}

bool EndpointRegistry::setSecondaryBaseURL(const QString& url) {
    return setBase(&Values::secondaryBaseURL, "the secondary base URL", url);
}

void EndpointRegistry::setAppUserAgent(const QString& userAgent) {
    QMutexLocker lock(&registryMutex());
    values().appUserAgent = userAgent;
}

// The path comes back as stored, placeholders included: by default user_getProfile gives
// "users/%d/profile", and the caller fills in the number.
QString EndpointRegistry::endpoint(Endpoint endpoint) {
    QMutexLocker lock(&registryMutex());
    return values().paths[indexOf(endpoint)];
}

void EndpointRegistry::setEndpoint(Endpoint endpoint, const QString& path) {
    QMutexLocker lock(&registryMutex());
    values().paths[indexOf(endpoint)] = path;
}

// The table is constant, so the reference stays valid and no lock is needed.
const DefaultsKeys::TextKey& EndpointRegistry::configurationKey(Endpoint endpoint) {
    return kEndpoints[indexOf(endpoint)].key;
}

QString EndpointRegistry::defaultPath(Endpoint endpoint) {
    return QString::fromLatin1(kEndpoints[indexOf(endpoint)].defaultPath);
}

void EndpointRegistry::resetToDefaults() {
    // Built before locking, so reading Info.plist and any debug line happen outside the lock.
    Values fresh = defaults();
    QMutexLocker lock(&registryMutex());
    // The whole record is replaced under one lock, so no reader sees old and new values mixed
    // within a single access.
    values() = std::move(fresh);
}
