#!/usr/bin/env bash
# Configures and builds Tarvo into build/ (or $TARVO_BUILD_DIR). Extra arguments go to the configure
# step: the first one always, and any later one that passes arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARVO_BUILD_DIR:-$root/build}"
# Compiler-cache entries name paths relative to the checkout and leave the build folder out of
# their key, so that another clone of the same sources reuses them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# Precompiled headers: the cache cannot see macros or time stamps behind them (we use neither), and
# the precompiled file is made moments before the files that include it.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# Beside each precompiled header set, a checksum of what it was made from (cmake/compile-launcher.sh)
# is what the cache hashes in place of the set.
export CCACHE_PCH_EXTSUM=1
# Qt's test library gives every program that links it its source and build folders as definitions,
# read only by QFINDTESTDATA, which no test uses; left in the key they would tie test objects to one
# clone.
export CCACHE_IGNOREOPTIONS="${CCACHE_IGNOREOPTIONS:--DQT_TESTCASE_BUILDDIR=* -DQT_TESTCASE_SOURCEDIR=*}"
if [ ! -f "$build/build.ninja" ] || [ $# -gt 0 ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" --parallel "$jobs"
