#pragma once

#include <QDBusConnection>
#include <QString>

// The running programs of the desktop session by bundle identifier: each program of the session
// owns the bus name of its identifier while it runs, so at most one runs per identifier.
namespace RunningApplications {

// 1 when the identifier's bus name has an owner, else 0 (also without a bus).
int count(const QString& bundleIdentifier, const QDBusConnection& connection = QDBusConnection::sessionBus());

} // namespace RunningApplications
