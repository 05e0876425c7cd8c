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
    add(parameters, QStringLiteral("sDateTime"), dateTime);
    add(parameters, QStringLiteral("sSignature"), signature);
    add(parameters, QStringLiteral("sLocale"), locale);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    return parameters;
}
