#!/usr/bin/env bash
# Runs Tarvo against devserver on this machine: installs what is missing, builds into build/, starts
# devserver (ports 8787 and 8788, request log in build/devserver.log) and then Tarvo. Without a
# display it starts a virtual one (Xvfb); without a D-Bus session it starts one (with the Secret
# Service of gnome-keyring for the saved VPN password). devserver, and the display and session
# started here, stop when Tarvo ends. Extra arguments go to Tarvo.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
build="$root/build"

if [ -z "${TARVO_RUN_INNER:-}" ]; then
    "$root/scripts/install-deps.sh" --run
    "$root/scripts/build.sh"
    # Qt wants a private runtime folder; a session without one gets one of its own.
    if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
        XDG_RUNTIME_DIR=$(mktemp -d /tmp/tarvo-runtime.XXXXXX)
        chmod 700 "$XDG_RUNTIME_DIR"
        export XDG_RUNTIME_DIR
        trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
    fi
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
        echo "run.sh: no D-Bus session; starting one for Tarvo"
        export TARVO_RUN_INNER=1 TARVO_RUN_OWN_SESSION=1
        # dbus-daemon warns that it cannot raise its file limit when not run as root; the warning is
        # harmless and goes to the log instead of the terminal.
        status=0
        dbus-run-session -- "$0" "$@" 2> >(grep --line-buffered -v "Failed to set fd limit" >&2) || status=$?
        exit $status
    fi
fi

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# In a session started here: the Secret Service of the user's own keyring (in the real HOME). Its
# password is asked for on a terminal; without one, or with an empty answer, the keyring stays
# locked. Tarvo holds the VPN password in memory for the run either way and never waits for the
# keyring; a locked keyring shows its unlock prompt to keep the password, and unless that is
# answered (cancelled, left open, or impossible to show) the password lasts only for that run.
if [ -n "${TARVO_RUN_OWN_SESSION:-}" ]; then
    password=""
    if [ -t 0 ]; then
        echo "run.sh: Tarvo keeps your VPN password in your login keyring (the Secret Service). Type the"
        echo "        keyring's password to unlock it, or press Enter to leave it locked. Locked, the keyring"
        echo "        asks to be unlocked when Tarvo saves the password at sign-in. Tarvo does not wait for"
        echo "        it: you are signed in and can connect while the prompt is open. Unlock it and the"
        echo "        password is kept for later runs; cancel it (or leave it open) and Tarvo keeps it in"
        echo "        memory for this run only: sign in again after a restart. Nothing secret is written to"
        echo "        disk."
        # The prompt goes to standard output: standard error passes a line filter, which would hold
        # back a prompt that ends without a line break.
        printf 'run.sh: login keyring password: '
        read -r -s password || true
        echo
    fi
    if [ -n "$password" ]; then
        eval "$(printf '%s' "$password" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
    fi
    unset password
    eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
    export GNOME_KEYRING_CONTROL
fi

# A display: the user's, else a virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    displayfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$displayfile" ] && break
        sleep 0.1
    done
    if [ ! -s "$displayfile" ]; then
        echo "run.sh: Xvfb did not start" >&2
        exit 1
    fi
    export DISPLAY=":$(tr -d '[:space:]' <"$displayfile")"
    rm -f "$displayfile"
    echo "run.sh: no display; Tarvo runs on the virtual display $DISPLAY (Xvfb), where you cannot see it."
    echo "        Take a screenshot with: DISPLAY=$DISPLAY import -window root tarvo.png"
    echo "        Press Ctrl-C here to end Tarvo, devserver and the virtual display."
fi

# devserver, on the ports the bundle's Info.plist names.
: >"$build/devserver.log"
"$build/devserver/tarvo-devserver" --port 8787 --secondary-port 8788 --log "$build/devserver.log" \
    >"$build/devserver.out" 2>&1 &
devserver=$!
pids+=("$devserver")
for _ in $(seq 100); do
    grep -q "listening" "$build/devserver.out" 2>/dev/null && break
    if ! kill -0 "$devserver" 2>/dev/null; then
        echo "run.sh: devserver did not start:" >&2
        cat "$build/devserver.out" >&2
        exit 1
    fi
    sleep 0.1
done
echo "run.sh: devserver listens on 8787 and 8788 (requests in build/devserver.log)"
account=$(sed -n 's/^tarvo-devserver demo account: \(.*\) \/ \(.*\) (written to .*$/\1 password \2/p' "$build/devserver.out")
if [ -n "$account" ]; then
    echo "run.sh: sign in with devserver's demo account: ${account} (new at every start)"
fi

# Ctrl-C or a TERM to this script ends Tarvo in order (it quits on SIGTERM) before the rest stops.
"$build/Tarvo.app/Contents/MacOS/Tarvo" "$@" &
tarvo=$!
trap 'kill -TERM "$tarvo" 2>/dev/null || true' INT TERM
status=0
while kill -0 "$tarvo" 2>/dev/null; do
    wait "$tarvo" && status=0 || status=$?
done
echo "run.sh: Tarvo ended ($status); stopping devserver"
exit "$status"
