#pragma once

#include "BaseEntity.h"

#include <QString>
#include <optional>

// The remote endpoint configuration file: a flat JSON object of texts, one per configuration key
// of the endpoint registry. Its reply model parses it, copies it into the defaults store, loads the
// registry from that copy and chooses the base URL in use (see ApiUrlResponse).
class ApiUrl : public BaseEntity {
public:
    std::optional<QString> api_baseURL; // "base_url" as well; not used further
    std::optional<QString> api_primaryBaseURL;
    std::optional<QString> api_secondaryBaseURL;
    std::optional<QString> api_app_ua;
    std::optional<QString> api_registerDevice;
    std::optional<QString> api_login;
    std::optional<QString> api_signUp;
    std::optional<QString> api_getProfile;
    std::optional<QString> api_verifyGUID;
    std::optional<QString> api_forgotPassword;
    std::optional<QString> api_getJson;
    std::optional<QString> api_checkForUpdate;
    std::optional<QString> api_getAllData;
    std::optional<QString> api_getAllfailovers;
    std::optional<QString> api_createTicket;
    std::optional<QString> api_generatePSk;
    std::optional<QString> api_getHelpContent;
    std::optional<QString> api_smartConnect;
    std::optional<QString> api_requestChannel;
    std::optional<QString> api_appFeedback;
    std::optional<QString> api_proxyChannels;
    std::optional<QString> api_appNotifications;
    std::optional<QString> api_allBlogPosts;
    std::optional<QString> api_smartConnect_v2;
    std::optional<QString> api_source_location;
    std::optional<QString> api_auth_token;
    std::optional<QString> api_mapAccount;

    // Each property from its key; a member that is missing or not text leaves it absent (members
    // of another kind are named in one debug line). Unknown members are ignored.
    void parse(const QVariantMap& dictionary) override;

    // Writes every property under its key, in the file's order; an absent one removes its key.
    void saveToDefaults() const;

    // Loads the registry from the defaults store: "base_url" into the current and the primary base
    // URL, then the secondary base URL, the user agent and every path. A key that is missing or not
    // text keeps the registry's value ("notification_getJson" is not loaded); a base URL that breaks
    // the address rule is refused and keeps its value too.
    static void loadEndpoints();

    // Chooses the base URL by "IS_BASE_URL_PRIMARY" (absent or not a Boolean: stored as true), makes
    // it current and writes it to "base_url". A chosen URL that is absent or refused keeps the
    // current one, which is written back to "base_url" so that the two always agree.
    void applyBaseURL() const;
};
