#!/usr/bin/env bash
# Installs what is missing, builds Tarvo and runs every test headless. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root/build"
"$root/scripts/headless-session.sh" ctest --output-on-failure --parallel "$jobs" "$@"
