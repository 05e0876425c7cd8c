#!/usr/bin/env bash
# Runs a command in a throwaway desktop session: a temporary HOME, a private D-Bus session bus with
# gnome-keyring's Secret Service unlocked by a throwaway password, and Qt's offscreen platform.
# Usage: headless-session.sh <command> [args...]
set -euo pipefail

if [ -z "${TARVO_HEADLESS_INNER:-}" ]; then
    home=$(mktemp -d /tmp/tarvo-home.XXXXXX)
    trap 'rm -rf "$home"' EXIT
    export HOME="$home"
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
    mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$home/run"
    chmod 700 "$home/run"
    export XDG_RUNTIME_DIR="$home/run"
    export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
    export QTWEBENGINE_DISABLE_SANDBOX=1
    export TARVO_HEADLESS_INNER=1
    # dbus-run-session ends the bus, and the keyring daemon with it, when the command exits.
    set +e
    dbus-run-session -- "$0" "$@"
    status=$?
    set -e
    exit $status
fi

# Inside the private bus: start gnome-keyring with a new login keyring, unlocked.
eval "$(printf 'throwaway-test-password' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)"
export GNOME_KEYRING_CONTROL
exec "$@"
