#include "GetAllDataInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap GetAllDataInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    add(parameters, QStringLiteral("sLocale"), locale);
    add(parameters, QStringLiteral("sDateTime"), dateTime);
    add(parameters, QStringLiteral("sSignature"), signature);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    return parameters;
}
