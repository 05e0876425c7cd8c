/*
 * Builds the help request's parameters: device and application type around the signed fields of
 * the base class.
 */
#include "HelpInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap HelpInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    addSignedFields(parameters);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    return parameters;
}
