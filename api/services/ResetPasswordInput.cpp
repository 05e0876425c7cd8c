/*
 * Turns the password-reset fields into request parameters, leaving it to the shared helpers to
 * skip whatever is unset.
 */
#include "ResetPasswordInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap ResetPasswordInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("sEmail"), email);
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    addSignedFields(parameters);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    return parameters;
}
