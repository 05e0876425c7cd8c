/*
 * Carries the endpoint configuration from a reply's map into the endpoint registry by way of the
 * defaults store. parse and saveToDefaults walk the same table of keys and members, so reading and
 * writing cannot drift apart. loadEndpoints is static and sees only the store, so values parsed
 * into an object reach the registry only once saveToDefaults has run. applyBaseURL then settles
 * which base URL is current and writes the outcome back to the store.
 */
#include "ApiUrl.h"

#include "EndpointRegistry.h"
#include "api/ApiLog.h"

#include <QStringList>
#include <array>

namespace {

// The key is held by reference and must outlive the table. The reference also means a Row cannot
// be left without an initialiser, so the table below fails to compile with too few rows as well as
// with too many.
struct Row {
    const DefaultsKeys::TextKey& key;
    std::optional<QString> ApiUrl::*property;
};

// The configuration keys in the file's order ("base_url" also fills api_baseURL), each as the
// registry declares it. Made on first use: the keys are declared in another file.
const auto& rows() {
    using E = EndpointRegistry::Endpoint;
    // A plain pointer to the static function, which keeps the rows short.
    const auto key = &EndpointRegistry::configurationKey;
    // Every endpoint's key, the three base values' and "notification_getJson".
    static const std::array<Row, EndpointRegistry::endpointCount + 4> table{{
        {EndpointRegistry::baseURLKey, &ApiUrl::api_primaryBaseURL},
        {EndpointRegistry::secondaryBaseURLKey, &ApiUrl::api_secondaryBaseURL},
        {EndpointRegistry::userAgentKey, &ApiUrl::api_app_ua},
        {key(E::user_registerDevice), &ApiUrl::api_registerDevice},
        {key(E::user_login), &ApiUrl::api_login},
        {key(E::user_signup), &ApiUrl::api_signUp},
        {key(E::user_getProfile), &ApiUrl::api_getProfile},
        {key(E::user_verifyGUID), &ApiUrl::api_verifyGUID},
        {key(E::password_forgotPassword), &ApiUrl::api_forgotPassword},
        {key(E::notification_checkForUpdate), &ApiUrl::api_checkForUpdate},
        {key(E::home_getAllData), &ApiUrl::api_getAllData},
        {key(E::home_getFailovers), &ApiUrl::api_getAllfailovers},
        {key(E::home_createTicketInZendesk), &ApiUrl::api_createTicket},
        {key(E::home_generatePsk), &ApiUrl::api_generatePSk},
        {key(E::home_getHelpContent), &ApiUrl::api_getHelpContent},
        {key(E::home_smartConnect), &ApiUrl::api_smartConnect},
        {key(E::feedback_requestChannel), &ApiUrl::api_requestChannel},
        {key(E::feedback_appFeedback), &ApiUrl::api_appFeedback},
        {EndpointRegistry::getJsonKey, &ApiUrl::api_getJson},
        {key(E::get_proxy_channels), &ApiUrl::api_proxyChannels},
        {key(E::blog_getAllPostOfBlog), &ApiUrl::api_allBlogPosts},
        {key(E::get_app_notifications), &ApiUrl::api_appNotifications},
        {key(E::home_smartConnect_v2), &ApiUrl::api_smartConnect_v2},
        {key(E::user_mapAccount), &ApiUrl::api_mapAccount},
        {key(E::source_location), &ApiUrl::api_source_location},
        {key(E::auth_accessToken), &ApiUrl::api_auth_token},
    }};
    return table;
}

} // namespace

void ApiUrl::parse(const QVariantMap& dictionary) {
    QStringList notText;
    for (const Row& row : rows()) {
        const auto it = dictionary.constFind(row.key.name());
        // The type is tested because toString() would turn a number such as 5 into text. A JSON
        // null is not text either, so it is listed in the debug line, while a missing member is
        // not.
        const bool isText = it != dictionary.cend() && it->typeId() == QMetaType::QString;
        if (it != dictionary.cend() && !isText) {
            notText.append(row.key.name());
        }
        // Assigning nullopt clears whatever an earlier parse left in the property.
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
    for (const Row& row : rows()) {
        if (const auto& value = this->*row.property) {
            row.key.set(*value);
        } else {
            // Without the removal, a value from an earlier configuration would stay in the store
            // and loadEndpoints would load it as if it were current.
            row.key.remove();
        }
    }
}

// Names of keys without a usable value are gathered in kept for a single debug line; the registry
// is left alone for those.
void ApiUrl::loadEndpoints() {
    QStringList kept;
    if (const auto base = EndpointRegistry::baseURLKey.value()) {
        EndpointRegistry::setCurrentBaseURL(*base);
        // The primary is taken from "base_url", which applyBaseURL may overwrite with the
        // secondary. saveToDefaults therefore has to restore that key before each load, or the
        // secondary would be loaded as the primary too.
        EndpointRegistry::setPrimaryBaseURL(*base);
    } else {
        kept.append(EndpointRegistry::baseURLKey.name());
    }
    if (const auto secondary = EndpointRegistry::secondaryBaseURLKey.value()) {
        EndpointRegistry::setSecondaryBaseURL(*secondary);
    } else {
        kept.append(EndpointRegistry::secondaryBaseURLKey.name());
    }
    if (const auto userAgent = EndpointRegistry::userAgentKey.value()) {
        EndpointRegistry::setAppUserAgent(*userAgent);
    } else {
        kept.append(EndpointRegistry::userAgentKey.name());
    }
    for (const auto endpoint : EndpointRegistry::allEndpoints) {
        const DefaultsKeys::TextKey& key = EndpointRegistry::configurationKey(endpoint);
        if (const auto path = key.value()) {
            EndpointRegistry::setEndpoint(endpoint, *path);
        } else if (endpoint != EndpointRegistry::Endpoint::source_location &&
                   endpoint != EndpointRegistry::Endpoint::auth_accessToken) {
            kept.append(key.name()); // a required key; the two optional ones keep theirs silently
        }
    }
    if (!kept.isEmpty()) {
        qCDebug(lcApi).noquote() << "ApiUrl:"
                                 << QStringLiteral("missing or not text, keeping the current value: ") +
                                        kept.join(QStringLiteral(", "));
    }
}

void ApiUrl::applyBaseURL() const {
    const DefaultsKeys::BoolKey& flag = EndpointRegistry::isBaseURLPrimaryKey;
    // The program never stores anything but a Boolean here; anything else counts as absent.
    const bool primary = flag.holdsBool() ? flag.value() : true;
    // Writes the answer back even when it was only the default, so that from here on the store
    // holds a Boolean.
    flag.set(primary);

    // Suppose the file gives A as primary and B as secondary, and the flag is false. loadEndpoints
    // has made A current; B is chosen here and, if accepted, becomes current and goes into
    // "base_url". Without a B, A stays in both places.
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
    // Reads the value back from the registry instead of storing chosen, because chosen may be
    // absent or may have been refused.
    EndpointRegistry::baseURLKey.set(EndpointRegistry::currentBaseURL());
}
