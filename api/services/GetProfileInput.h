#pragma once

#include "SignedRequestFields.h"
#include "api/BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The request model of the profile call. Every field is absent after construction.
class GetProfileInput : public BaseEntity, public SignedRequestFields {
public:
    std::optional<qint64> clientId;
    std::optional<QString> token;
    std::optional<QString> sAppType;
    std::optional<QString> sPE;

    // "iClientId" (integer), "sToken", "sDateTime", "sSignature", "sLocale", "sAppType", "sPE";
    // an absent field leaves its key out.
    QVariantMap toDictionary() const;
};
