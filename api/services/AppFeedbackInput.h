#pragma once

#include "SignedRequestFields.h"
#include "api/BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The request model of the help screen's feedback. Every field is absent after construction.
class AppFeedbackInput : public BaseEntity, public SignedRequestFields {
public:
    std::optional<qint64> clientId;
    std::optional<QString> message;
    std::optional<qint64> rating;
    std::optional<QString> token;
    std::optional<QString> deviceType;
    std::optional<QString> sAppType;

    // "iClientId", "sMessage", "iRating", "sToken", "sDeviceType", "sDateTime", "sSignature",
    // "sLocale", "sAppType"; an absent field leaves its key out.
    QVariantMap toDictionary() const;
};
