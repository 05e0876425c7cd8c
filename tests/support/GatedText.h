#pragma once

// Outside text for tests: a test's catalogue names, messages and addresses pass the gate as the
// program's replies and stores pass them, and a failed check prints them as text.

#include "outside/text/OutsideText.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <ostream>

inline void PrintTo(const OutsideText& text, std::ostream* out) {
    *out << "OutsideText(\"" << text.rawString().toStdString() << "\")";
}

// A check compares outside text with the text it expects the gate to have made (an optional outside
// text too: through the standard library's comparison of an optional with a value).
inline bool operator==(const OutsideText& text, const QString& expected) {
    return text.rawString() == expected;
}

namespace GatedText {

inline OutsideText name(QStringView text) {
    return OutsideText::admit(text, OutsideText::Kind::Name);
}

inline OutsideText message(QStringView text) {
    return OutsideText::admit(text, OutsideText::Kind::Message);
}

inline OutsideText markup(QStringView text) {
    return OutsideText::admit(text, OutsideText::Kind::Markup);
}

inline OutsideText address(QStringView text) {
    return OutsideText::admit(text, OutsideText::Kind::Address);
}

inline OutsideText identifier(QStringView text) {
    return OutsideText::admit(text, OutsideText::Kind::Identifier);
}

// The text as the gate made it, or none: what a check of an optional outside text compares.
inline std::optional<QString> raw(const std::optional<OutsideText>& text) {
    return text ? std::optional<QString>(text->rawString()) : std::nullopt;
}

} // namespace GatedText
