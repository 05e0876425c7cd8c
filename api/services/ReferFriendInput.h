#pragma once

#include "SignedRequestFields.h"
#include "api/BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The request model of the refer-a-friend content. Every field is absent after construction.
class ReferFriendInput : public BaseEntity, public SignedRequestFields {
public:
    std::optional<qint64> clientId;
    std::optional<QString> deviceType;

    // "iClientId", "sDeviceType", "sDateTime", "sSignature", "sLocale"; an absent field leaves its
    // key out.
    QVariantMap toDictionary() const;
};
