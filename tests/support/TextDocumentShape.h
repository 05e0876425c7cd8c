#pragma once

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

} // namespace TextDocumentShape
