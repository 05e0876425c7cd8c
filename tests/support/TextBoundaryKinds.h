#pragma once

#include <QAccessible>

namespace TestSupport {

// Every kind of piece assistive technology asks a text for, named.
struct TextBoundaryKind {
    const char* name;
    QAccessible::TextBoundaryType type;
};
inline constexpr TextBoundaryKind kTextBoundaryKinds[] = {
    {"character", QAccessible::CharBoundary},      {"word", QAccessible::WordBoundary},
    {"sentence", QAccessible::SentenceBoundary},   {"line", QAccessible::LineBoundary},
    {"paragraph", QAccessible::ParagraphBoundary}, {"whole text", QAccessible::NoBoundary},
};

} // namespace TestSupport
