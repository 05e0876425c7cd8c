/*
 * Turns the two stored version texts into at most one update report, and moves the stored new
 * version into the old version's place on the way. The new version's key is removed with that
 * step, so a second call returns nothing.
 */
#include "VersionBookkeeping.h"

#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"

std::optional<VersionBookkeeping::Update> VersionBookkeeping::record(UserDefaults& defaults,
                                                                     const QString& bundleVersion) {
    using namespace DefaultsKeys;
    const QString oldVersion = appOldVersion.valueOr(QString(), defaults);
    const QString newVersion = appNewVersion.valueOr(QString(), defaults);
    if (oldVersion.isEmpty()) {
        appOldVersion.remove(defaults);
        appNewVersion.remove(defaults);
        return std::nullopt;
    }
    if (newVersion.isEmpty() || newVersion == bundleVersion) {
        return std::nullopt;
    }
    // With old 1.0, new 1.1 and bundle 1.2, the store keeps 1.1 as old and the result reads 1.1 to
    // 1.2.
    appOldVersion.set(newVersion, defaults);
    appNewVersion.remove(defaults);
    dontShowRatingAlertAgain.set(false, defaults);
    return Update{newVersion, bundleVersion};
}
