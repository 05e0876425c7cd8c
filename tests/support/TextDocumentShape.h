#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>

namespace TextDocumentShape {

// How deep the lists of a document nest (the indent the engine gives a nested list's items).
inline int listDepth(const QTextDocument& document) {
    int deepest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (const QTextList* list = block.textList()) {
            deepest = std::max(deepest, list->format().indent());
        }
    }
    return deepest;
}

// The longest run of combining marks over one letter of a text.
inline int longestMarkRun(const QString& text) {
    int longest = 0;
    int run = 0;
    for (const QChar c : text) {
        run = c.category() == QChar::Mark_NonSpacing ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

} // namespace TextDocumentShape
