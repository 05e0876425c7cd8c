/*
 * Builds the catalogue request's parameters; the date, signature and locale come from the shared
 * signed-fields base, between the model's own keys.
 */
#include "GetAllDataInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap GetAllDataInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    addSignedFields(parameters);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    return parameters;
}
