#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Tarvo need; a package that is
# already there is left alone, so a second run costs only a dpkg query.
set -euo pipefail

packages=(
    # toolchain: g++ for the everyday build; clang with its sanitizer and fuzzer runtimes and llvm's
    # symbolizer for the sanitized build and the fuzz targets (test.sh under CI); clang-format for
    # the format check; lld, which links the many test programs much faster than the default linker
    g++ cmake ninja-build pkg-config ccache clang-format clang libclang-rt-14-dev llvm lld
    # libraries (Qt's HttpServer needs WebSockets, its Gui needs xkbcommon and OpenGL headers)
    qt6-base-dev qt6-qpa-plugins qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev libxkbcommon-dev libgl-dev
    libssl-dev libsqlite3-dev libplist-dev libsecret-1-dev librlottie-dev qt6-webengine-dev
    # tests (desktop-file-validate reads the login item's autostart entry back)
    libgtest-dev desktop-file-utils
    # headless sessions and run.sh: D-Bus, the Secret Service, a virtual display (xdotool clicks
    # through it for the README's screenshots)
    dbus gnome-keyring xvfb xdotool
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
