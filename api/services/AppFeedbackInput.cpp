/*
 * Flattens the optional feedback fields into one parameter map, with the date, signature and
 * locale entries coming from the SignedRequestFields base.
 */
#include "AppFeedbackInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap AppFeedbackInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("iClientId"), clientId);
    add(parameters, QStringLiteral("sMessage"), message);
    add(parameters, QStringLiteral("iRating"), rating);
    add(parameters, QStringLiteral("sToken"), token);
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    addSignedFields(parameters);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    return parameters;
}
