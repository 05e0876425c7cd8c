#!/usr/bin/env bash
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
    # keyring). The daemon says on every start that it may not raise its file limit; that line alone
    # is noise in the test's output and left out. Everything else it says stays (a configuration it
    # cannot read, a bus it cannot make): without it a session that failed to start is a mystery.
    exec dbus-daemon "$@" 2> >(
        # The filter keeps only its own ends: a copy of the pipe the daemon prints its address on
        # would keep dbus-run-session waiting for that pipe to close.
        for fd in /proc/$BASHPID/fd/*; do
            fd=${fd##*/}
            if [ "$fd" -gt 2 ]; then
                eval "exec $fd>&-"
            fi
        done
        exec grep --line-buffered -v "Failed to set fd limit" >&2
    )
fi
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../scripts/headless-session.sh" --private-bus "$@"
