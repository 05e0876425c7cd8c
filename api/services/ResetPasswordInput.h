#pragma once

#include "SignedRequestFields.h"
#include "api/BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The request model of the password reset, filled by the forgotten-password screen. Every field
// is absent after construction.
class ResetPasswordInput : public BaseEntity, public SignedRequestFields {
public:
    std::optional<QString> email;
    std::optional<QString> deviceType;
    std::optional<QString> sAppType;

    // "sEmail", "sDeviceType", "sDateTime", "sSignature", "sLocale", "sAppType"; an absent field
    // leaves its key out, an empty text is sent as it is.
    QVariantMap toDictionary() const;
};
