/*
 * Builds the profile request's parameters from the account's id and token, with the signed fields
 * added by the shared base class.
 */
#include "GetProfileInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap GetProfileInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("iClientId"), clientId);
    add(parameters, QStringLiteral("sToken"), token);
    addSignedFields(parameters);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    add(parameters, QStringLiteral("sPE"), sPE);
    return parameters;
}
