/*
 * Asks the bus whether the identifier is a registered name; an empty identifier is not asked
 * about, and a failed call counts as not running.
 */
#include "RunningApplications.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace RunningApplications {

int count(const QString& bundleIdentifier, const QDBusConnection& connection) {
    QDBusConnectionInterface* bus = connection.isConnected() ? connection.interface() : nullptr;
    if (!bus || bundleIdentifier.isEmpty()) {
        return 0;
    }
    const QDBusReply<bool> owned = bus->isServiceRegistered(bundleIdentifier);
    return owned.isValid() && owned.value() ? 1 : 0;
}

} // namespace RunningApplications
