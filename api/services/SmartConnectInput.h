#pragma once

#include "SignedRequestFields.h"
#include "api/BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The request model of the smart-connect servers. Every field is absent after construction.
class SmartConnectInput : public BaseEntity, public SignedRequestFields {
public:
    std::optional<QString> deviceType;
    std::optional<QString> sAppType;

    // "sDeviceType", "sDateTime", "sSignature", "sAppType", "sLocale"; an absent field leaves its
    // key out.
    virtual QVariantMap toDictionary() const;
};
