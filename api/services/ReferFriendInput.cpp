/*
 * Builds the refer-a-friend parameters from the account id and device type, plus the base class's
 * signed fields.
 */
#include "ReferFriendInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap ReferFriendInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("iClientId"), clientId);
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    addSignedFields(parameters);
    return parameters;
}
