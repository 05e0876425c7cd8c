#pragma once

#include "SignedRequestFields.h"
#include "api/BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The request model of a support ticket, filled by the help screen. Every field is absent after
// construction.
class Help_SupportTicketInput : public BaseEntity, public SignedRequestFields {
public:
    std::optional<qint64> clientId;
    std::optional<QString> body;
    std::optional<QString> token;
    std::optional<QString> deviceType;
    std::optional<QString> sAppType;

    // "iClientId" (integer), "sBody", "sToken", "sDeviceType", "sDateTime", "sSignature",
    // "sLocale", "sAppType"; an absent field leaves its key out, an empty text is sent as it is.
    QVariantMap toDictionary() const;
};
