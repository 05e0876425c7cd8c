/*
 * Collects a connection report's fields into request parameters; timeStamp is deliberately not
 * among them.
 */
#include "ConnectionDetailInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap ConnectionDetailInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("iClientId"), clientId);
    add(parameters, QStringLiteral("sEventName"), eventName);
    // The payload goes in as one text value, not as nested parameters.
    add(parameters, QStringLiteral("sPayload"), payload);
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    addSignedFields(parameters);
    return parameters;
}
