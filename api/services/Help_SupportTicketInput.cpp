/*
 * Builds a support ticket's parameters. QVariantMap keeps its entries sorted by key, so the order
 * of the calls here does not set the order in the request.
 */
#include "Help_SupportTicketInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

QVariantMap Help_SupportTicketInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("iClientId"), clientId);
    add(parameters, QStringLiteral("sBody"), body);
    add(parameters, QStringLiteral("sToken"), token);
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    addSignedFields(parameters);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    return parameters;
}
