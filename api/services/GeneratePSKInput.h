#pragma once

#include "SignedRequestFields.h"
#include "api/BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// The request model of the pre-shared-key call. Every field is absent after construction.
//
// Whether the user's current choice is a streaming channel is decided when the dictionary is
// built, from the choice-type reader: the connection manager installs one that answers the
// selected server type of its current choice. Without a reader, or with no type, the choice
// counts as not "Channel".
class GeneratePSKInput : public BaseEntity, public SignedRequestFields {
public:
    using ChoiceTypeReader = std::function<std::optional<QString>()>;

    std::optional<qint64> clientId;
    std::optional<QString> GUID;
    std::optional<qint64> countryId;
    std::optional<qint64> cityId;
    std::optional<qint64> protocolNumber1;
    std::optional<qint64> protocolNumber2;
    std::optional<qint64> protocolNumber3; // never sent
    std::optional<QString> purposeId;
    std::optional<qint64> channelId;
    std::optional<QString> deviceType;
    std::optional<QString> latitude;  // never sent
    std::optional<QString> longitude; // never sent
    std::optional<QString> email;
    std::optional<QString> sExtras;
    std::optional<QString> sAppType;
    std::optional<QString> sPE;

    // "iClientId", "sGUID", "iProxyChannelId", "iProtocolNumber1", "iProtocolNumber2",
    // "sDeviceType", "sEmail", "sDateTime", "sSignature", "sPE", "sExtras", "sAppType", "sLocale";
    // and, unless the current choice is a "Channel", "iCountryId", "iCityId" and "iPurposeId".
    // An absent field leaves its key out.
    QVariantMap toDictionary() const;

    // Installs the reader of the current choice's server type (empty: none).
    static void setChoiceTypeReader(ChoiceTypeReader reader);
};
