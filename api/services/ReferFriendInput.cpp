#include "ReferFriendInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap ReferFriendInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("iClientId"), clientId);
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    add(parameters, QStringLiteral("sDateTime"), dateTime);
    add(parameters, QStringLiteral("sSignature"), signature);
    add(parameters, QStringLiteral("sLocale"), locale);
    return parameters;
}
