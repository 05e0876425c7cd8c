#pragma once

#include "BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The token request's model. Only the qrt_ fields are used; of those, the refresh token and the
// package travel with the input but are never sent.
class AccessTokenInput : public BaseEntity {
public:
    std::optional<QString> clientId;
    std::optional<QString> GUID;
    std::optional<QString> token;
    std::optional<QString> dateTime;
    std::optional<QString> signature;
    std::optional<QString> locale;
    std::optional<QString> qrt_client_id;     // "client_id"
    std::optional<QString> qrt_client_secret; // "client_secret"
    std::optional<QString> qrt_scope;         // "scope"
    std::optional<QString> qrt_grant_type;    // "grant_type"
    std::optional<QString> qrt_refresh_token; // not sent
    std::optional<QString> qrt_package;       // not sent

    // "client_id", "client_secret", "scope" and "grant_type", each only when its field is set.
    QVariantMap toDictionary() const;
};
