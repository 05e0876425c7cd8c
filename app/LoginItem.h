#pragma once

#include <QString>
#include <optional>

// The login item on Linux: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/<identifier>.desktop,
// that starts tarvoLauncher from inside the main bundle at log-in. Enabling writes the entry
// atomically; disabling removes it (an entry that is not there counts as removed).
namespace LoginItem {

// The autostart entry of the launcher with that bundle identifier.
QString autostartPath(const QString& launcherIdentifier);

// The launcher's executable inside the main bundle:
// Contents/Library/LoginItems/tarvoLauncher.app/Contents/MacOS/tarvoLauncher.
QString launcherExecutable();

// The entry's text for that executable, quoted and escaped as the desktop-entry format asks (a tab,
// line end or carriage return in the path travels as its escape); none when the path holds another
// control character, which no entry can carry.
std::optional<QString> desktopEntry(const QString& executable);

// Writes or removes the entry; false (one debug line) when that failed.
bool setEnabled(bool enabled, const QString& launcherIdentifier);

} // namespace LoginItem
