#!/usr/bin/env bash
# Installs what is missing, builds Tarvo and runs every test headless. Exits non-zero on any failure.
# Arguments go to ctest.
#
# TARVO_SANITIZE=1 (CI sets it): one clang build in build-sanitize/ with AddressSanitizer and
# UndefinedBehaviorSanitizer, leak checking on; the whole suite runs under it (a sanitizer report fails
# the test that made it), then every fuzz target of the same build runs for TARVO_FUZZ_SECONDS
# (default 30) each. TARVO_WERROR=ON (CI sets it) makes warnings errors.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc 2>/dev/null || echo 2)
configure=()
[ -n "${TARVO_WERROR:-}" ] && configure+=("-DTARVO_WERROR=${TARVO_WERROR}")

if [ "${TARVO_SANITIZE:-0}" = 1 ]; then
    export TARVO_BUILD_DIR="$root/build-sanitize"
    configure+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARVO_SANITIZE=ON -DTARVO_FUZZ=ON
                "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only")
    # Leaks in our code always count; the suppressions name only third-party libraries.
    export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=0:strict_init_order=1:abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

"$root/scripts/build.sh" "${configure[@]}"
build="${TARVO_BUILD_DIR:-$root/build}"
cd "$build"
"$root/scripts/headless-session.sh" ctest --no-tests=error --output-on-failure --parallel "$jobs" "$@"

if [ "${TARVO_SANITIZE:-0}" = 1 ]; then
    "$root/scripts/fuzz.sh" "$build" "${TARVO_FUZZ_SECONDS:-30}"
fi
