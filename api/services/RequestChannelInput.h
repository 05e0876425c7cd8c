#pragma once

#include "SignedRequestFields.h"
#include "api/BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The request model of a request for a new streaming channel, filled by the request-a-channel
// form. Every field is absent after construction.
class RequestChannelInput : public BaseEntity, public SignedRequestFields {
public:
    std::optional<qint64> clientId;
    std::optional<QString> deviceType;
    std::optional<QString> deviceId;
    std::optional<QString> channelName;
    std::optional<QString> location;
    std::optional<QString> token;
    std::optional<QString> sAppType;

    // "iClientId" (integer), "sDeviceType", "sDeviceId", "sChannelName", "sLocation", "sToken",
    // "sSignature", "sDateTime", "sLocale", "sAppType"; an absent field leaves its key out, an
    // empty text is sent as it is.
    QVariantMap toDictionary() const;
};
