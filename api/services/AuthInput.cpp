/*
 * Builds the account calls' parameter maps in layers: deviceParameters() is the common base, and
 * the sign-in and token maps each start from it and add their own keys. A key added to the base
 * therefore reaches the sign-in, registration and unregistration requests alike.
 */
#include "AuthInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap AuthInput::loginParameters() const {
    QVariantMap parameters = deviceParameters();
    add(parameters, QStringLiteral("sEmail"), email);
    add(parameters, QStringLiteral("sPassword"), password);
    add(parameters, QStringLiteral("sPE"), sPE);
    add(parameters, QStringLiteral("sPEnt"), sPEnt);
    add(parameters, QStringLiteral("gdprStatus"), gdprStatus);
    add(parameters, QStringLiteral("sFttpUuID"), sFttpUuID);
    add(parameters, QStringLiteral("sUserUDID"), userUDID);
    return parameters;
}

// Leaves out clientId even when it is set, so a caller that needs "iClientId" must insert it.
QVariantMap AuthInput::deviceParameters() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("sDeviceId"), deviceId);
    add(parameters, QStringLiteral("sDeviceToken"), deviceToken);
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    addSignedFields(parameters);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    return parameters;
}

QVariantMap AuthInput::tokenParameters() const {
    QVariantMap parameters = deviceParameters();
    add(parameters, QStringLiteral("sToken"), token);
    return parameters;
}
