#pragma once

#include <QStringView>
#include <optional>

// The named character references of HTML 4 (and "apos"), which the rich-text engine resolves: the
// markup reader counts each as the character the engine will draw, so that a joiner or a letter of
// another script written by its name is followed as the character itself.
class NamedCharacterReferences {
public:
    // The character the name (without "&" and ";") stands for; none for a name the engine does not
    // know, which it shows as written.
    static std::optional<char32_t> character(QStringView name);
};
