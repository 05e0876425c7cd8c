/*
 * Turns a country picked on a purpose list into the app's current connection choice and starts
 * connecting. The choice goes into the shared AppManager, the analytics session state and the
 * stored selection keys first, and the main screen is switched last, so the connecting phase
 * begins with all of them in place.
 */
#include "PurposePick.h"

#include "PickEnvironment.h"
#include "api/analytics/MixpanelManager.h"
#include "store/entities/Countries.h"
#include "vpn/AppManager.h"
#include "vpn/MainScreenSwitch.h"

bool connectToPurposeCountry(const PurposePick& pick, const PickEnvironment& environment) {
    if (!pick.country) {
        return false;
    }
    // An environment without a reachability check counts as online, and one without an alert
    // refuses the pick silently.
    if (environment.isNetworkReachable && !environment.isNetworkReachable()) {
        if (environment.showNoInternetAlert) {
            environment.showNoInternetAlert();
        }
        return false;
    }
    AppManager& manager = AppManager::shared();
    ConnectionClass choice;
    choice.selectedServerType = QStringLiteral("Purpose");
    choice.serverAddress = QString();
    choice.selectedCountry = pick.country;
    choice.selectedPurpose = pick.purpose;
    choice.selectedAdvanceFeature = pick.advanceFeature;
    manager.connectionObject = choice;

    MixpanelManager& analytics = MixpanelManager::shared();
    analytics.sessionState().selectedServerType = QStringLiteral("Purpose");
    analytics.sessionState().isSecureEnable = pick.secureDownloading;
    SelectionKeys::writePurposePick(*pick.country, pick.purposeText, pick.secureDownloading,
                                    pick.missingSlug);

    manager.sessionDials().connectionAttempts = 1;
    manager.selectedPurpose = pick.purposeText;
    switchMainScreen(ConnectionPhase::Connecting);
    return true;
}
