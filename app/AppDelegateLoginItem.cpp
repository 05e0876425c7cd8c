// The login item: the main program's side of the handshake with tarvoLauncher.
#include "AppDelegate.h"
#include "AppLog.h"
#include "LoginItem.h"
#include "SingleInstance.h"
#include "api/Config.h"
#include "platform/Bundle.h"
#include "platform/DefaultsKeys.h"
#include "platform/DistributedNotificationCenter.h"
#include "platform/RunningApplications.h"
#include "platform/UserDefaults.h"

// Returns nothing on success, otherwise a sentence ready to show to the user, with the bundle's
// name in it.
std::optional<QString> AppDelegate::setLoginItemEnabled(bool enabled, const QString& identifier) {
    if (LoginItem::setEnabled(enabled, identifier)) {
        return std::nullopt;
    }
    const QString name = Bundle::main().infoString(QStringLiteral("CFBundleName")).value_or(QString());
    return enabled ? QStringLiteral("Failed to add ") + name + QStringLiteral(" to your login items.")
                   : QStringLiteral("Failed to remove ") + name + QStringLiteral(" from your login items.");
}

void AppDelegate::setLaunchAtLogin(bool enabled) {
    const QString identifier = Config::launcherAppId();
    // Counted before the login item changes, so the post below depends on the launchers that were
    // already running.
    const int runningLaunchers = RunningApplications::count(identifier);
    if (const std::optional<QString> error = setLoginItemEnabled(enabled, identifier)) {
        // A failed change stores the opposite of the request: a failed enable leaves false, a
        // failed disable true.
        DefaultsKeys::launchAtLogin.set(!enabled);
        if (m_modalAlert) {
            m_modalAlert(*error);
        }
    }
    // Posted even after a failed change; with no launcher counted, nothing is posted.
    if (runningLaunchers > 0) {
        DistributedNotificationCenter().post(QStringLiteral("killLauncher"), SingleInstance::serviceName);
    }
}

// A failure is only returned here: no alert is raised and the stored setting stays as it was.
bool AppDelegate::removeLoginItem() {
    return LoginItem::setEnabled(false, Config::launcherAppId());
}
