/*
 * Puts a fetched endpoint configuration to use while parsing it, so the success callback already
 * finds the registry updated.
 */
#include "ApiUrlResponse.h"

bool ApiUrlResponse::parse(const QVariantMap& reply) {
    allAPIUrls.parse(reply);
    allAPIUrls.saveToDefaults();
    ApiUrl::loadEndpoints();
    allAPIUrls.applyBaseURL();
    return true;
}
