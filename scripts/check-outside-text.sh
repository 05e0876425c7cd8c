#!/usr/bin/env bash
# Fails when code could lay text from outside (the back end, the catalogue, the SDK, the user) out
# as markup, naming the lines. Checks the files given, else every tracked C++ file of ui/, screens/
# and app/; checking no file at all is a failure. Flagged:
#   - a QLabel made (new, a variable, a temporary, make_unique and the like, a base class, another
#     name for it) or found (findChild, any cast): it guesses the format and reads the pictures
#     that markup names from local files. TRLabel (ui/TRLabel.h) shows its text as written and
#     normalized. A pointer to a QLabel, plain or guarded, is flagged too: QLabel::setText is no
#     virtual function, so text set through it passes the label's own setText by;
#   - QToolTip::showText, and setToolTip, setWhatsThis, setStatusTip or the item data of their
#     roles with anything but one literal: the tip guesses the format too. PlainToolTip
#     (ui/PlainToolTip.h) shows any text as written;
#   - the text formats that read markup, Qt::RichText, Qt::AutoText and Qt::MarkdownText, and
#     setHtml, insertHtml, setMarkdown and QTextDocumentFragment::fromHtml anywhere but in the one
#     view of outside markup (ui/OfflineHtmlView), which rebuilds markup from an allowlist first;
#   - a QMessageBox whose file does not set its text format to Qt::PlainText, and its static
#     functions, which cannot; QFormLayout::addRow with a label text that is not one literal;
#   - the ways around the type of gated outside text (OutsideText, outside/text/OutsideText.h),
#     which whatever shows, sorts or names outside text takes: its raw access (rawString()), or a
#     reply's text read without the gate (ReplyValue::opaqueText, or a reply's header or body value
#     read with toString()), on a line that hands text to something that shows it (a setter of a
#     text, title, tool tip or accessible name, a new table or list item, drawText); any setPlainText
#     (the text field that shows outside text is TRTextField, which takes it as gated); and setText of
#     a QLineEdit with anything but one literal. The sinks (ui/TRLabel, ui/PlainToolTip,
#     ui/ButtonText, ui/TRTextField, ui/OutsideTextItem, ui/AccessibleName) are the places that
#     unwrap gated text for the toolkit.
# Spaces before a parenthesis, and a call split over two lines, are flagged alike. The toolkit's own
# safe helpers, which wrap these, are exempt. Lines that begin a comment are skipped; a comment
# after code skips nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files 'ui/*.cpp' 'ui/*.h' 'screens/*.cpp' 'screens/*.h' 'app/*.cpp' 'app/*.h' |
        grep -v -e '^ui/TRLabel\.' -e '^ui/PlainToolTip\.' -e '^ui/ButtonText\.' -e '^ui/TRTextField\.' \
            -e '^ui/OutsideTextItem\.' -e '^ui/AccessibleName\.')
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "outside text: no file to check (run from a git checkout, or name the files)" >&2
    exit 1
fi

literal='(QStringLiteral\("([^"\\]|\\.)*"\)|"([^"\\]|\\.)*"|QString\(\))'
role='Qt::(ToolTip|WhatsThis|StatusTip)Role'
# The one view of outside markup.
markup_view='^ui/OfflineHtmlView\.(cpp|h):'

# The lines of the files that match the pattern once the allowed forms are taken out of them.
flag() {
    local pattern=$1 allowed=${2:-}
    grep -nHE "$pattern" "${files[@]}" | while IFS= read -r hit; do
        local text=${hit#*:}
        text=${text#*:}
        if [ -z "$allowed" ] || sed -E "s/$allowed//g" <<<"$text" | grep -qE "$pattern"; then
            printf '%s\n' "$hit"
        fi
    done || true
}

# Message boxes made in a file that never sets that box's text format to plain text.
unplain_message_boxes() {
    local file hit box
    for file in "${files[@]}"; do
        grep -nHE '\bQMessageBox\b' "$file" | while IFS= read -r hit; do
            box=$(sed -nE 's/.*\bQMessageBox[[:space:]]*\*?[[:space:]]*([[:alnum:]_]+)[[:space:]]*[({].*/\1/p; s/.*\b([[:alnum:]_]+)[[:space:]]*=[[:space:]]*new QMessageBox\b.*/\1/p' <<<"$hit")
            if [ -n "$box" ] && ! grep -qE "\b$box(\.|->)setTextFormat\(Qt::PlainText\)" "$file"; then
                printf '%s\n' "$hit"
            fi
        done || true
    done
}

# What hands text to something that shows it.
shows='\b(set(Text|PlainText|Html|Markdown|WindowTitle|ToolTip|WhatsThis|StatusTip|AccessibleName|AccessibleDescription|Title|StringValue|PlaceholderText|PlaceholderString|ItemText|TabText|LabelText|HeaderLabels)|addItem|addItems|insertItem|showMessage|drawText)[[:space:]]*\(|\bnew[[:space:]]+(QTableWidgetItem|QListWidgetItem|QTreeWidgetItem|QStandardItem|TRLabel|TRButton)\b'
# Outside text read or unwrapped without its type.
unwrapped='\brawString[[:space:]]*\(|\bReplyValue[[:space:]]*::[[:space:]]*opaqueText\b|\b(header|body)[[:space:]]*(\.|->)[[:space:]]*value[[:space:]]*\(.*\)[[:space:]]*\.[[:space:]]*toString[[:space:]]*\('

# Lines that unwrap outside text and hand it to something that shows it.
unwrapped_shown() {
    grep -nHE "$unwrapped" "${files[@]}" | while IFS= read -r hit; do
        local text=${hit#*:}
        text=${text#*:}
        if grep -qE "$shows" <<<"$text"; then
            printf '%s\n' "$hit"
        fi
    done || true
}

# setText of a QLineEdit (a variable or member the file declares as one) with anything but a literal.
line_edit_texts() {
    local file edit
    for file in "${files[@]}"; do
        sed -nE 's/.*\bQLineEdit[[:space:]]*(\*|>)[[:space:]]*([[:alnum:]_]+).*/\2/p; s/.*\b([[:alnum:]_]+)[[:space:]]*=[[:space:]]*new QLineEdit\b.*/\1/p' "$file" |
            sort -u | while IFS= read -r edit; do
                grep -nHE "\b$edit[[:space:]]*(\.|->)[[:space:]]*setText[[:space:]]*\(" "$file" |
                    grep -vE "setText[[:space:]]*\($literal\)" || true
            done
    done
}

found=$(
    {
        flag '\bQLabel[[:space:]]*\*|\bnew QLabel\b|\bQLabel[[:space:]]*[({]|\bQLabel[[:space:]]+[[:alnum:]_]+[[:space:]]*[;({=]|(public|protected|private|:)[[:space:]]*QLabel\b|(=|typedef)[[:space:]]*QLabel\b|<[^<>]*\bQLabel\b' \
            '^#include.*'
        flag 'QToolTip::[[:space:]]*(showText|$)|^[[:space:]]*showText[[:space:]]*\('
        flag '\b(setToolTip|setWhatsThis|setStatusTip)[[:space:]]*\(' \
            "\\b(setToolTip|setWhatsThis|setStatusTip)[[:space:]]*\\($literal\\)"
        flag "$role" "$literal[[:space:]]*,[[:space:]]*$role[[:space:]]*\\)|$role[[:space:]]*,[[:space:]]*$literal[[:space:]]*\\)"
        flag 'Qt::(RichText|AutoText|MarkdownText)\b'
        flag '\b(setHtml|insertHtml|setMarkdown)[[:space:]]*\(|\bQTextDocumentFragment[[:space:]]*::[[:space:]]*fromHtml\b' |
            grep -vE "$markup_view" || true
        flag 'QMessageBox::(about|aboutQt|critical|information|question|warning)[[:space:]]*\('
        unplain_message_boxes
        flag '(\.|->)addRow\(' "(\\.|->)addRow\\($literal[[:space:]]*,"
        unwrapped_shown
        flag '\bsetPlainText[[:space:]]*\('
        line_edit_texts
    } | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' | sort -u || true
)
if [ -n "$found" ]; then
    echo "Text that may come from outside is laid out as markup, or shown without the gate; use TRLabel," \
        "PlainToolTip or plain text, and hand outside text to them as OutsideText:" >&2
    printf '%s\n' "$found" | sed 's/^/  /' >&2
    exit 1
fi
echo "outside text: ${#files[@]} files checked"
