#include "ResetPasswordInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap ResetPasswordInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("sEmail"), email);
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    add(parameters, QStringLiteral("sDateTime"), dateTime);
    add(parameters, QStringLiteral("sSignature"), signature);
    add(parameters, QStringLiteral("sLocale"), locale);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    return parameters;
}
