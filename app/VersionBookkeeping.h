#pragma once

#include <QString>
#include <optional>

class UserDefaults;

// The launch's record of a version change, from the values an earlier installation stored under
// "app_old_version" and "app_new_version" (nothing in this program writes them otherwise).
class VersionBookkeeping {
public:
    struct Update {
        QString from;
        QString to;
    };

    // Reads both keys as text (absent or not text: empty). No old version: both keys are removed.
    // No new version, or a new version equal to the bundle's: nothing. Otherwise the new version
    // becomes the old one, the new one is removed, "dont_show_rating_alert_again" becomes false, and
    // the update from the stored new version to the bundle's version is returned for the
    // "VPNApp_UpdateNow" event.
    static std::optional<Update> record(UserDefaults& defaults, const QString& bundleVersion);
};
