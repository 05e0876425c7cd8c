#include "GetProfileInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap GetProfileInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("iClientId"), clientId);
    add(parameters, QStringLiteral("sToken"), token);
    add(parameters, QStringLiteral("sDateTime"), dateTime);
    add(parameters, QStringLiteral("sSignature"), signature);
    add(parameters, QStringLiteral("sLocale"), locale);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    add(parameters, QStringLiteral("sPE"), sPE);
    return parameters;
}
