#pragma once

#include <QAccessible>
#include <QString>
#include <string>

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

// A piece of text as an accessible text interface answers it: its ends and its text.
struct TextPiece {
    int start = -2;
    int end = -2;
    QString text;
    bool operator==(const TextPiece&) const = default;
};
inline std::string pieceText(const TextPiece& piece) {
    return QStringLiteral("[%1,%2] \"%3\"").arg(piece.start).arg(piece.end).arg(piece.text).toStdString();
}

} // namespace TestSupport
