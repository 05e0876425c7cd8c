#pragma once

#include "SignedRequestFields.h"
#include "api/BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The request model of the account calls: sign-in, device registration and unregistration.
// Every field is absent after construction; an absent field leaves its key out. The password is
// sent only in the sign-in parameters and must never reach a log.
class AuthInput : public BaseEntity, public SignedRequestFields {
public:
    std::optional<QString> email;
    std::optional<QString> password;
    std::optional<QString> deviceId;
    std::optional<QString> deviceToken;
    std::optional<QString> deviceType;
    std::optional<QString> token;
    std::optional<QString> sAppType;
    std::optional<QString> sPE;
    std::optional<QString> sPEnt;
    std::optional<QString> gdprStatus;
    std::optional<QString> sFttpUuID;
    std::optional<QString> userUDID;
    // Not used by the builders: the device calls add the client id themselves.
    std::optional<qint64> clientId;

    // "sEmail", "sPassword", "sDeviceId", "sDeviceToken", "sDeviceType", "sDateTime",
    // "sSignature", "sLocale", "sAppType", "sPE", "sPEnt", "gdprStatus", "sFttpUuID", "sUserUDID".
    QVariantMap loginParameters() const;
    // "sDeviceId", "sDeviceToken", "sDeviceType", "sDateTime", "sSignature", "sLocale", "sAppType".
    QVariantMap deviceParameters() const;
    // The device parameters and "sToken".
    QVariantMap tokenParameters() const;
};
