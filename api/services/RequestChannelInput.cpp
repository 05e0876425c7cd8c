/*
 * Builds the parameters of a channel request. What the user typed is copied as it stands, without
 * trimming or checking, so a form that needs non-empty texts must test them before this call.
 */
#include "RequestChannelInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap RequestChannelInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("iClientId"), clientId);
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    add(parameters, QStringLiteral("sDeviceId"), deviceId);
    add(parameters, QStringLiteral("sChannelName"), channelName);
    add(parameters, QStringLiteral("sLocation"), location);
    add(parameters, QStringLiteral("sToken"), token);
    addSignedFields(parameters);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    return parameters;
}
