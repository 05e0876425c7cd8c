#include "HelpInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap HelpInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    add(parameters, QStringLiteral("sDateTime"), dateTime);
    add(parameters, QStringLiteral("sSignature"), signature);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    add(parameters, QStringLiteral("sLocale"), locale);
    return parameters;
}
