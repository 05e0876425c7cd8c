#!/bin/sh
# Runs a test program on a D-Bus session bus of its own, which ends with it: the signals it sends
# or listens for (the distributed notifications, "killLauncher" among them), the names it owns
# (the single-instance name, the launcher's, the notification service's) and the calls it makes
# cannot meet another test program's, however many run at once. The bus has no Secret Service:
# programs that use the credential store stay on the session's bus and take turns (RESOURCE_LOCK).
# Usage: on-private-bus.sh <program> [args...]
set -eu
if [ -n "${TARVO_PRIVATE_BUS_DAEMON:-}" ]; then
    # Started by dbus-run-session as the bus daemon. Run as root, the daemon says on every start
    # that it may not raise its file limit; that line is noise in the test's output.
    exec dbus-daemon "$@" 2>/dev/null
fi
here=$(cd "$(dirname "$0")" && pwd)
export TARVO_PRIVATE_BUS_DAEMON=1
exec dbus-run-session --config-file="$here/private-bus.conf" --dbus-daemon="$here/on-private-bus.sh" \
    -- env -u TARVO_PRIVATE_BUS_DAEMON "$@"
