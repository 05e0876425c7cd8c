#!/usr/bin/env bash
# Fails when ui/, screens/ or app/ could lay text from outside (the back end, the catalogue, the SDK,
# the user) out as markup, naming the lines:
#   - a bare QLabel: it guesses the format and reads the pictures that markup names from local
#     files; TRLabel (ui/TRLabel.h) shows its text as written;
#   - QToolTip::showText, or setToolTip with anything but a string literal: the tool tip guesses the
#     format too; PlainToolTip (ui/PlainToolTip.h) shows any text as written.
# The toolkit's own safe helpers, which wrap these, are exempt. Comment lines are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'ui/*.cpp' 'ui/*.h' 'screens/*.cpp' 'screens/*.h' 'app/*.cpp' 'app/*.h' |
    grep -v -e '^ui/TRLabel\.' -e '^ui/PlainToolTip\.')
literal='(QStringLiteral\("|"|QString\(\)\))'
found=$(
    {
        grep -nE '\bnew QLabel\b|\bQLabel[[:space:]]+[[:alnum:]_]+[[:space:]]*[;({]|public QLabel\b' "${files[@]}" || true
        grep -nE 'QToolTip::showText' "${files[@]}" || true
        grep -nE 'setToolTip\(' "${files[@]}" | grep -vE "setToolTip\($literal" || true
    } | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true
)
if [ -n "$found" ]; then
    echo "Text that may come from outside is laid out as markup; use TRLabel or PlainToolTip:" >&2
    printf '%s\n' "$found" | sed 's/^/  /' >&2
    exit 1
fi
echo "outside text: ${#files[@]} files checked"
