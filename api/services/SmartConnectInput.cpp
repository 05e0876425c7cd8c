/*
 * Builds the smart-connect request's parameters from whichever fields are set; with none set the
 * map is empty.
 */
#include "SmartConnectInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap SmartConnectInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    addSignedFields(parameters);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    return parameters;
}
