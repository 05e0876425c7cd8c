#pragma once

#include "SignedRequestFields.h"
#include "api/BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The request model of the catalogue. Every field is absent after construction.
class GetAllDataInput : public BaseEntity, public SignedRequestFields {
public:
    std::optional<QString> deviceType;
    // The stored catalogue's time stamp ("sTimeStamp"); kept with the request, never sent.
    std::optional<QString> timeStamp;
    std::optional<QString> sAppType;

    // "sDeviceType", "sLocale", "sDateTime", "sSignature", "sAppType"; an absent field leaves its key
    // out. No key carries timeStamp.
    virtual QVariantMap toDictionary() const;
};
