#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Tarvo need; a package that is
# already there is left alone, so a second run costs only a dpkg query.
set -euo pipefail

packages=(
    # toolchain
    g++ cmake ninja-build pkg-config ccache clang-format
    # libraries
    qt6-base-dev qt6-qpa-plugins qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev libxkbcommon-dev libgl-dev
    libssl-dev libsqlite3-dev libplist-dev libsecret-1-dev librlottie-dev qt6-webengine-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # headless sessions: D-Bus, the Secret Service, a virtual display (xdotool clicks through it for
    # the README's screenshots)
    dbus dbus-x11 gnome-keyring xvfb xauth xdotool
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
