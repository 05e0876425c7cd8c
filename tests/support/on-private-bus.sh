#!/bin/sh
# Runs a test program in a headless session of its own (scripts/headless-session.sh) whose D-Bus bus
# has no Secret Service: the signals it sends or listens for (the distributed notifications,
# "killLauncher" among them), the names it owns (the single-instance name, the launcher's, the
# notification service's) and the calls it makes cannot meet another test program's, however many
# run at once, nor the user's own session. Programs that use the credential store run in a full
# headless session instead, with a keyring of their own.
# Usage: on-private-bus.sh <program> [args...]
set -eu
if [ -n "${TARVO_PRIVATE_BUS_DAEMON:-}" ]; then
    # Started by dbus-run-session as the bus daemon of a headless session (of this kind or with a
    # keyring). Run as root, the daemon says on every start that it may not raise its file limit;
    # that line is noise in the test's output.
    exec dbus-daemon "$@" 2>/dev/null
fi
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../scripts/headless-session.sh" --private-bus "$@"
