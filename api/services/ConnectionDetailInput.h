#pragma once

#include "SignedRequestFields.h"
#include "api/BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The request model of a connection report. Every field is absent after construction.
class ConnectionDetailInput : public BaseEntity, public SignedRequestFields {
public:
    std::optional<qint64> clientId;
    std::optional<QString> eventName; // "beforeConnection", "afterConnection" or "Disconnected"
    std::optional<QString> payload;   // JSON text of the connection's analytics properties
    std::optional<QString> deviceType;
    std::optional<QString> timeStamp; // never sent

    // "iClientId", "sEventName", "sPayload", "sDeviceType", "sDateTime", "sSignature", "sLocale";
    // an absent field leaves its key out.
    QVariantMap toDictionary() const;
};
