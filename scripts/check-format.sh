#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format (the repository's .clang-format) makes
# of it, naming the files. Run `clang-format -i` on them to fix.
set -euo pipefail
cd "$(dirname "$0")/.."
count=$(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc' | wc -l)
report=$(git ls-files -z '*.cpp' '*.h' '*.hpp' '*.cc' | xargs -0 clang-format --dry-run --Werror 2>&1 || true)
unformatted=$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -n "$unformatted" ] || printf '%s\n' "$report" | grep -q .; then
    echo "Not formatted with clang-format (run clang-format -i on them):" >&2
    if [ -n "$unformatted" ]; then
        printf '  %s\n' $unformatted >&2
    else
        printf '%s\n' "$report" >&2
    fi
    exit 1
fi
echo "clang-format: $count files checked"
