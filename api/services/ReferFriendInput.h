#pragma once

#include "api/BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The request model of the refer-a-friend content. Every field is absent after construction.
class ReferFriendInput : public BaseEntity {
public:
    std::optional<qint64> clientId;
    std::optional<QString> deviceType;
    std::optional<QString> dateTime;
    std::optional<QString> signature;
    std::optional<QString> locale;

    // "iClientId", "sDeviceType", "sDateTime", "sSignature", "sLocale"; an absent field leaves its
    // key out.
    QVariantMap toDictionary() const;
};
