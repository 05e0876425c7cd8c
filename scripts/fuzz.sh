#!/usr/bin/env bash
# Runs every fuzz target of a build made with -DTARVO_FUZZ=ON for a bounded time, as many at once as
# there are cores, each starting from its committed seeds (fuzz/corpus/<target>, never changed here).
# Prints each target's executions and coverage; exits non-zero when any target finds a crash, a
# sanitizer report or a broken property (the input is kept in <build>/fuzz-artifacts/).
# Usage: fuzz.sh <build folder> [seconds per target, default 30]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: fuzz.sh <build folder> [seconds]}" && pwd)
seconds=${2:-30}
jobs=${TARVO_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
artifacts="$build/fuzz-artifacts"
work=$(mktemp -d /tmp/tarvo-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"

targets=()
for target in "$build"/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz.sh: no fuzz targets in $build/fuzz (configure with -DTARVO_FUZZ=ON)" >&2
    exit 1
fi

run_one() {
    local target=$1 name
    name=$(basename "$target")
    local seeds="$root/fuzz/corpus/${name#fuzz_}" corpus="$work/$name"
    mkdir -p "$corpus"
    # Leaks are the suite's business; a fuzz run checks crashes, sanitizer reports and properties. Of
    # two settings of one option the later wins, so leak checking is turned off after the caller's
    # options (test.sh's turn it on for the suite).
    if ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$target" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "$corpus" "$seeds" \
        >"$work/$name.log" 2>&1; then
        echo "0" >"$work/$name.status"
    else
        echo "1" >"$work/$name.status"
    fi
}

running=0
for target in "${targets[@]}"; do
    run_one "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

failed=0
printf '%-24s %8s %12s %8s %8s %s\n' target seconds executions cov ft result
for target in "${targets[@]}"; do
    name=$(basename "$target")
    log="$work/$name.log"
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
    coverage=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
    result=ok
    if [ "$(cat "$work/$name.status")" != 0 ]; then
        result=FAILED
        failed=1
    fi
    printf '%-24s %8s %12s %8s %8s %s\n' "$name" "$seconds" "${executions:-?}" \
        "$(echo "$coverage" | awk '{print $2}')" "$(echo "$coverage" | awk '{print $4}')" "$result"
    if [ "$result" = FAILED ]; then
        tail -60 "$log" >&2
    fi
done
exit $failed
