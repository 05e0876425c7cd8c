#pragma once

#include "platform/DefaultsKeys.h"

#include <QString>
#include <array>
#include <cstddef>

// The program-wide endpoint registry: the API's current, primary and secondary base URL, the
// user-agent text and the relative path of every back-end endpoint. Every value starts from its
// compiled-in default (the base URLs from Info.plist's "TarvoPrimaryBaseURL" and
// "TarvoSecondaryBaseURL") and is replaced only by the remote endpoint configuration and by the
// transport's base-URL fallback. Base URLs end with "/", paths begin without one.
//
// Read and written on the main thread; the launch-time token request reads its path from the
// background queue, so the values sit behind a lock.
class EndpointRegistry {
public:
    EndpointRegistry() = delete;

    // The endpoints that have a configuration key, named as the key, in the file's reading order.
    enum class Endpoint {
        user_registerDevice,
        user_login,
        user_signup,
        user_getProfile,
        user_verifyGUID,
        password_forgotPassword,
        notification_checkForUpdate,
        home_getAllData,
        home_getFailovers,
        home_createTicketInZendesk,
        home_generatePsk,
        home_getHelpContent,
        home_smartConnect,
        feedback_requestChannel,
        feedback_appFeedback,
        get_proxy_channels,
        blog_getAllPostOfBlog,
        get_app_notifications,
        home_smartConnect_v2,
        user_mapAccount,
        source_location,
        auth_accessToken,
    };
    static constexpr std::size_t endpointCount = 22;
    static const std::array<Endpoint, endpointCount> allEndpoints;

    // The defaults-store keys of the registry. The endpoint configuration is copied into the
    // defaults under the file's own keys (every configurationKey() and the three below), and the
    // base choice is kept beside it; all of them are the device's: the back end answers every
    // account at the same addresses, so a sign-out keeps them for the next launch's requests.
    static const DefaultsKeys::TextKey baseURLKey;          // "base_url": the base URL in use
    static const DefaultsKeys::TextKey secondaryBaseURLKey; // "secondary_base_url"
    static const DefaultsKeys::TextKey userAgentKey;        // "tarvo_useragent"
    // A key of the file kept in the defaults only: no program-wide value is loaded from it.
    static const DefaultsKeys::TextKey getJsonKey; // "notification_getJson"
    // Whether the base URL in use is the primary one.
    static const DefaultsKeys::BoolKey isBaseURLPrimaryKey; // "IS_BASE_URL_PRIMARY"

    static QString currentBaseURL();
    static QString primaryBaseURL();
    static QString secondaryBaseURL();
    static QString appUserAgent();
    // The token request's path: the value of "auth_accessToken".
    static QString accessTokenEndpoint();

    // A base URL that breaks the address rule (see ServiceAddress) is refused: the value stays,
    // a debug line is written and the answer is false.
    static bool setCurrentBaseURL(const QString& url);
    static bool setPrimaryBaseURL(const QString& url);
    static bool setSecondaryBaseURL(const QString& url);
    static void setAppUserAgent(const QString& userAgent);

    static QString endpoint(Endpoint endpoint);
    static void setEndpoint(Endpoint endpoint, const QString& path);
    // The endpoint's configuration key, declared with the endpoint's default path.
    static const DefaultsKeys::TextKey& configurationKey(Endpoint endpoint);
    static QString defaultPath(Endpoint endpoint);

    // Paths without a configuration key: compiled in, never replaced.
    static QString unregisterDeviceEndpoint() { return QStringLiteral("devices/unregister"); }
    static QString referFriendEndpoint() { return QStringLiteral("referal-content"); }
    static QString networkMonitoringEndpoint() { return QStringLiteral("network-monitoring"); }

    // The compiled-in base URLs (Info.plist, else the loopback defaults).
    static QString defaultPrimaryBaseURL();
    static QString defaultSecondaryBaseURL();

    // Every value back to its compiled-in default, as at process start.
    static void resetToDefaults();
};
