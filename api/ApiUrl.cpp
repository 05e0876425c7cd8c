#include "ApiUrl.h"

#include "EndpointRegistry.h"
#include "api/ApiLog.h"
#include "platform/UserDefaults.h"

#include <QStringList>

namespace {

struct Row {
    const char* key;
    std::optional<QString> ApiUrl::*property;
};

// The configuration keys in the file's order ("base_url" also fills api_baseURL).
constexpr Row kRows[] = {
    {"base_url", &ApiUrl::api_primaryBaseURL},
    {"secondary_base_url", &ApiUrl::api_secondaryBaseURL},
    {"tarvo_useragent", &ApiUrl::api_app_ua},
    {"user_registerDevice", &ApiUrl::api_registerDevice},
    {"user_login", &ApiUrl::api_login},
    {"user_signup", &ApiUrl::api_signUp},
    {"user_getProfile", &ApiUrl::api_getProfile},
    {"user_verifyGUID", &ApiUrl::api_verifyGUID},
    {"password_forgotPassword", &ApiUrl::api_forgotPassword},
    {"notification_checkForUpdate", &ApiUrl::api_checkForUpdate},
    {"home_getAllData", &ApiUrl::api_getAllData},
    {"home_getFailovers", &ApiUrl::api_getAllfailovers},
    {"home_createTicketInZendesk", &ApiUrl::api_createTicket},
    {"home_generatePsk", &ApiUrl::api_generatePSk},
    {"home_getHelpContent", &ApiUrl::api_getHelpContent},
    {"home_smartConnect", &ApiUrl::api_smartConnect},
    {"feedback_requestChannel", &ApiUrl::api_requestChannel},
    {"feedback_appFeedback", &ApiUrl::api_appFeedback},
    {"notification_getJson", &ApiUrl::api_getJson},
    {"get_proxy_channels", &ApiUrl::api_proxyChannels},
    {"blog_getAllPostOfBlog", &ApiUrl::api_allBlogPosts},
    {"get_app_notifications", &ApiUrl::api_appNotifications},
    {"home_smartConnect_v2", &ApiUrl::api_smartConnect_v2},
    {"user_mapAccount", &ApiUrl::api_mapAccount},
    {"source_location", &ApiUrl::api_source_location},
    {"auth_accessToken", &ApiUrl::api_auth_token},
};

// The stored value of the key when it is text.
std::optional<QString> storedText(const QString& key) {
    auto& defaults = UserDefaults::standard();
    return defaults.holdsString(key) ? defaults.string(key) : std::nullopt;
}

} // namespace

void ApiUrl::parse(const QVariantMap& dictionary) {
    QStringList notText;
    for (const Row& row : kRows) {
        const auto it = dictionary.constFind(QString::fromLatin1(row.key));
        const bool isText = it != dictionary.cend() && it->typeId() == QMetaType::QString;
        if (it != dictionary.cend() && !isText) {
            notText.append(QString::fromLatin1(row.key));
        }
        this->*row.property = isText ? std::optional<QString>(it->toString()) : std::nullopt;
    }
    api_baseURL = api_primaryBaseURL;
    if (!notText.isEmpty()) {
        qCDebug(lcApi).noquote() << "ApiUrl:"
                                 << QStringLiteral("members that are not text count as missing: ") +
                                        notText.join(QStringLiteral(", "));
    }
}

void ApiUrl::saveToDefaults() const {
    auto& defaults = UserDefaults::standard();
    for (const Row& row : kRows) {
        const auto& value = this->*row.property;
        if (value) {
            defaults.set(QString::fromLatin1(row.key), *value);
        } else {
            defaults.remove(QString::fromLatin1(row.key));
        }
    }
}

void ApiUrl::loadEndpoints() {
    QStringList kept;
    if (const auto base = storedText(EndpointRegistry::baseURLKey)) {
        EndpointRegistry::setCurrentBaseURL(*base);
        EndpointRegistry::setPrimaryBaseURL(*base);
    } else {
        kept.append(EndpointRegistry::baseURLKey);
    }
    if (const auto secondary = storedText(EndpointRegistry::secondaryBaseURLKey)) {
        EndpointRegistry::setSecondaryBaseURL(*secondary);
    } else {
        kept.append(EndpointRegistry::secondaryBaseURLKey);
    }
    if (const auto userAgent = storedText(EndpointRegistry::userAgentKey)) {
        EndpointRegistry::setAppUserAgent(*userAgent);
    } else {
        kept.append(EndpointRegistry::userAgentKey);
    }
    for (const auto endpoint : EndpointRegistry::allEndpoints) {
        const QString key = EndpointRegistry::configurationKey(endpoint);
        if (const auto path = storedText(key)) {
            EndpointRegistry::setEndpoint(endpoint, *path);
        } else if (endpoint != EndpointRegistry::Endpoint::source_location &&
                   endpoint != EndpointRegistry::Endpoint::auth_accessToken) {
            kept.append(key); // a required key; the two optional ones keep theirs silently
        }
    }
    if (!kept.isEmpty()) {
        qCDebug(lcApi).noquote() << "ApiUrl:"
                                 << QStringLiteral("missing or not text, keeping the current value: ") +
                                        kept.join(QStringLiteral(", "));
    }
}

void ApiUrl::applyBaseURL() const {
    auto& defaults = UserDefaults::standard();
    const QString& flagKey = EndpointRegistry::isBaseURLPrimaryKey;
    // The program never stores anything but a Boolean here; anything else counts as absent.
    const bool primary = defaults.holdsBool(flagKey) ? defaults.boolValue(flagKey) : true;
    defaults.set(flagKey, primary);

    const std::optional<QString>& chosen = primary ? api_primaryBaseURL : api_secondaryBaseURL;
    if (!chosen) {
        qCDebug(lcApi).noquote() << "ApiUrl:"
                                 << QStringLiteral(
                                        "the configuration names no %1 base URL; the current one stays")
                                        .arg(primary ? QStringLiteral("primary")
                                                     : QStringLiteral("secondary"));
    } else {
        // Refused (with its own debug line) when it breaks the address rule; the current one stays.
        EndpointRegistry::setCurrentBaseURL(*chosen);
    }
    defaults.set(EndpointRegistry::baseURLKey, EndpointRegistry::currentBaseURL());
}
