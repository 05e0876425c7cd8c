#include "VersionBookkeeping.h"

#include "platform/UserDefaults.h"

namespace {

const QString kOldVersion = QStringLiteral("app_old_version");
const QString kNewVersion = QStringLiteral("app_new_version");

QString storedText(const UserDefaults& defaults, const QString& key) {
    return defaults.holdsString(key) ? defaults.object(key).toString() : QString();
}

} // namespace

std::optional<VersionBookkeeping::Update> VersionBookkeeping::record(UserDefaults& defaults,
                                                                     const QString& bundleVersion) {
    const QString oldVersion = storedText(defaults, kOldVersion);
    const QString newVersion = storedText(defaults, kNewVersion);
    if (oldVersion.isEmpty()) {
        defaults.remove(kOldVersion);
        defaults.remove(kNewVersion);
        return std::nullopt;
    }
    if (newVersion.isEmpty() || newVersion == bundleVersion) {
        return std::nullopt;
    }
    defaults.set(kOldVersion, newVersion);
    defaults.remove(kNewVersion);
    defaults.set(QStringLiteral("dont_show_rating_alert_again"), false);
    return Update{newVersion, bundleVersion};
}
