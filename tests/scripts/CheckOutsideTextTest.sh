#!/usr/bin/env bash
# The outside-text rule (scripts/check-outside-text.sh) against its fixtures: it flags every line
# of the bypasses (a comment after code among them), lets the allowed forms pass, checks every
# folder of its default file set, and fails when it has no file to check.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
script="$root/scripts/check-outside-text.sh"
bypasses="$root/tests/scripts/fixtures/outside-text-bypasses.txt"
allowed="$root/tests/scripts/fixtures/outside-text-allowed.txt"
status=0

if output=$("$script" "$bypasses" 2>&1); then
    echo "FAILED: the bypasses pass the rule"
    status=1
fi
line=0
while IFS= read -r text; do
    line=$((line + 1))
    if [[ "$text" =~ ^[[:space:]]*(//|$) ]]; then
        continue
    fi
    if ! grep -qF "outside-text-bypasses.txt:$line:" <<<"$output"; then
        echo "FAILED: bypass line $line is not flagged: $text"
        status=1
    fi
done <"$bypasses"

if ! output=$("$script" "$allowed" 2>&1); then
    echo "FAILED: allowed forms are flagged:"
    printf '%s\n' "$output"
    status=1
fi

# Outside a git checkout, with no file named, there is no file to check: that fails.
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/scripts"
cp "$script" "$copy/scripts/"
if (cd "$copy" && GIT_CEILING_DIRECTORIES=$(dirname "$copy") bash scripts/check-outside-text.sh) >/dev/null 2>&1; then
    echo "FAILED: checking no file passes"
    status=1
fi

# With no file named, every folder of the default set is checked: a bypass in each is flagged.
checkout=$(mktemp -d)
trap 'rm -rf "$copy" "$checkout"' EXIT
mkdir -p "$checkout/scripts" "$checkout/ui" "$checkout/screens/servers" "$checkout/app/main"
cp "$script" "$checkout/scripts/"
placed=(ui/Banner.cpp ui/Banner.h screens/servers/Row.cpp screens/servers/Row.h app/main/Notice.cpp app/main/Notice.h)
for file in "${placed[@]}"; do
    echo 'widget->setToolTip(outside);' >"$checkout/$file"
done
git -C "$checkout" init -q && git -C "$checkout" add -A
output=$(cd "$checkout" && bash scripts/check-outside-text.sh 2>&1) || true
for file in "${placed[@]}"; do
    if ! grep -qF "$file:1:" <<<"$output"; then
        echo "FAILED: the default file set leaves out $file"
        status=1
    fi
done

[ $status -eq 0 ] && echo "outside-text rule: every bypass flagged, the allowed forms pass, every folder checked, no file fails"
exit $status
