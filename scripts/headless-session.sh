#!/usr/bin/env bash
# Runs a command in a throwaway desktop session of its own: a temporary HOME, a new private D-Bus
# session bus with gnome-keyring's Secret Service unlocked by a throwaway password, and Qt's offscreen
# platform with no display at all (DISPLAY, WAYLAND_DISPLAY, WAYLAND_SOCKET and XAUTHORITY cleared,
# whatever the caller set: test windows take the focus, and would take it on the caller's desktop);
# TARVO_TEST_WINDOWS=1 keeps the caller's display and platform, to watch the windows. Every call makes
# a new session, also when called inside another one. The command can tell that its bus is such a
# session's: TARVO_TEST_SESSION_BUS holds the bus's address (test programs refuse to run on any other
# bus).
# Usage: headless-session.sh [--private-bus] <command> [args...]
#   --private-bus: the bus of tests/support/private-bus.conf (anyone may own any name, no service is
#   started on demand) and no keyring.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = --inside-new-session ]; then
    # Run by dbus-run-session below, on the new bus.
    keyring=$2
    shift 2
    unset TARVO_PRIVATE_BUS_DAEMON
    export TARVO_TEST_SESSION_BUS="$DBUS_SESSION_BUS_ADDRESS"
    if [ "$keyring" = keyring ]; then
        # A new login keyring, unlocked, in the session's own runtime folder. The daemon talks on every
        # start; what it said is shown only when the Secret Service is not on the bus afterwards, and
        # then the session ends before the command runs: tests would otherwise meet a store that
        # cannot keep anything, and fail far from the cause.
        said="$XDG_RUNTIME_DIR/gnome-keyring-daemon.log"
        if ! unlocked=$(printf 'throwaway-test-password' |
            gnome-keyring-daemon --unlock --components=secrets 2>"$said") ||
            ! started=$(gnome-keyring-daemon --start --components=secrets 2>>"$said") ||
            ! dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>>"$said" |
            grep -q 'boolean true'; then
            echo "headless-session.sh: gnome-keyring-daemon did not start the Secret Service:" >&2
            cat "$said" >&2
            exit 1
        fi
        eval "$unlocked"
        eval "$started"
        export GNOME_KEYRING_CONTROL
    fi
    exec "$@"
fi

# tests/support/on-private-bus.sh runs the bus daemon with its noise left out.
bus=(--dbus-daemon="$root/tests/support/on-private-bus.sh")
keyring=keyring
if [ "${1:-}" = --private-bus ]; then
    shift
    bus+=(--config-file="$root/tests/support/private-bus.conf")
    keyring=none
fi
[ $# -gt 0 ] || {
    echo "usage: headless-session.sh [--private-bus] <command> [args...]" >&2
    exit 2
}

home=$(mktemp -d /tmp/tarvo-home.XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK TARVO_TEST_SESSION_BUS
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/run"
chmod 700 "$home/run"
export XDG_RUNTIME_DIR="$home/run"
if [ -z "${TARVO_TEST_WINDOWS:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
    unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET XAUTHORITY
fi
export QTWEBENGINE_DISABLE_SANDBOX=1
# dbus-run-session ends the bus, and the keyring daemon with it, when the command exits.
set +e
TARVO_PRIVATE_BUS_DAEMON=1 dbus-run-session "${bus[@]}" -- "$0" --inside-new-session "$keyring" "$@"
status=$?
set -e
exit $status
