#pragma once

// A sign-in in a test is made as the sign-in screen makes it once the back end accepted the
// account: through AccountSignIn, the one path of every sign-in, so the test sees the session a
// user gets (the account's session begins, nobody's cut-off times go, the install and login events,
// the device's registration, the account's cut-off times asked for). Programs that include this link
// tarvo_app.
#include "api/Misc.h"
#include "api/analytics/MixpanelManager.h"
#include "api/services/AuthInput.h"
#include "api/services/AuthService.h"
#include "api/services/User.h"
#include "app/AccountSignIn.h"
#include "app/cutoff/CutOffManager.h"
#include "platform/Uuid.h"

#include <QVariantMap>
#include <memory>

namespace TestSupport {

// The profile reply body of an account with every field filled, each naming the account ("A" gives
// "A@example.com", "A-vpn", "A-UUID"...).
inline QVariantMap accountProfile(const QString& who, qint64 clientId) {
    return {{"sEmail", who + "@example.com"},
            {"sUserName", who + "-user"},
            {"sFirstName", who + "-first"},
            {"sLastName", who + "-last"},
            {"sDeviceId", who + "-device"},
            {"iClientId", clientId},
            {"iIsPremium", qint64(1)},
            {"sExpiry", "2031-01-01"},
            {"sPlan", who + "-plan"},
            {"iIsLifetimeUser", true},
            {"sVPNPassword", who + "-enciphered-vpn-password"},
            {"sVPNUserName", who + "-vpn"},
            {"sSKU", who + "-sku"},
            {"sGUID", who + "-guid"},
            {"iIsNewlyCreated", true},
            {"sUuid", who + "-UUID"}};
}

// Signs in the account whose profile reply body is given; the device is registered through auth
// (none: not registered). False when the profile has no client id, where the sign-in stops.
inline bool signInAs(const QVariantMap& profile, std::shared_ptr<AuthService> auth = nullptr) {
    User user;
    user.parse(profile);
    AuthInput input;
    input.email = profile.value(QStringLiteral("sEmail")).toString();
    input.deviceId = Uuid::makeString();
    input.deviceToken = Uuid::makeString();
    input.deviceType = QStringLiteral("mac");
    input.dateTime = Misc::currentDateTime();
    input.locale = QStringLiteral("en");
    input.signature = Misc::requestSignature(*input.dateTime);
    input.sPE = Misc::peSignature(*input.dateTime);
    return AccountSignIn(std::move(auth), CutOffManager::shared(), MixpanelManager::shared())
        .signIn(user, input);
}

} // namespace TestSupport
