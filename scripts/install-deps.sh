#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Tarvo need, and with --run those that
# run.sh needs besides; a package that is already there is left alone, so a second run costs only a
# dpkg query. Installing needs root or sudo; without either, the missing packages are named and the
# script fails.
# Usage: install-deps.sh [--run]
set -euo pipefail

packages=(
    # toolchain: g++ for the everyday build; clang with its sanitizer and fuzzer runtimes and llvm's
    # symbolizer for the sanitized build and the fuzz targets (test.sh under CI); clang-format for
    # the format check; lld, which links the many test programs much faster than the default linker
    g++ cmake ninja-build pkg-config ccache clang-format clang libclang-rt-14-dev llvm lld
    # libraries (Qt's HttpServer needs WebSockets, its Gui needs xkbcommon and OpenGL headers; the X11
    # keyboard extension asks the server for held keys as repeated presses)
    qt6-base-dev qt6-qpa-plugins qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev libxkbcommon-dev libgl-dev
    libssl-dev zlib1g-dev libsqlite3-dev libplist-dev libsecret-1-dev librlottie-dev qt6-webengine-dev libxcb-xkb-dev
    # tests (desktop-file-validate reads the login item's autostart entry back; Qt's private headers
    # let a test turn on the platform's accessibility offscreen, as Qt's own tests do; the tests of what
    # reaches a screen reader over the accessibility bus run the program on a virtual display of their
    # own, with at-spi2-core's bus launcher and registry)
    libgtest-dev desktop-file-utils qt6-base-private-dev xvfb at-spi2-core libxcb-xtest0-dev
    # headless sessions: D-Bus (its monitor reads a test's bus) and the Secret Service
    dbus gnome-keyring
)
if [ "${1:-}" = --run ]; then
    # run.sh alone: xdotool, which clicks through the virtual display for the README's screenshots
    packages+=(xdotool)
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "install-deps.sh: these packages are missing, and installing them needs root or sudo:" >&2
        echo "    apt-get install ${missing[*]}" >&2
        exit 1
    fi
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
