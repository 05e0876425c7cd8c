/*
 * Decodes a name one code point at a time and maps each to a base letter, a digit or a hyphen,
 * using tables for the two dense Latin blocks and ranges for the rest. The slug is built left to
 * right, dropping hyphens that would lead or repeat, so a name with nothing to map gives an empty
 * string.
 */
#include "Slug.h"

#include <cstdint>

namespace {

// Base letters of U+00C0 to U+00FF and of U+0100 to U+017F; '-' for the signs among them.
const char latin1[] = "aaaaaaaceeeeiiiidnooooo-ouuuuytsaaaaaaaceeeeiiiidnooooo-ouuuuyty";
const char latinExtendedA[] =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkkllllllllllnnnnnnnnnoooooooo"
    "rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

char baseLetter(std::uint32_t c) {
    if (c < 0x80) {
        if (c >= 'A' && c <= 'Z') {
            return char(c - 'A' + 'a');
        }
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? char(c) : '-';
    }
    if (c >= 0xC0 && c <= 0xFF) {
        return latin1[c - 0xC0];
    }
    if (c >= 0x100 && c <= 0x17F) {
        return latinExtendedA[c - 0x100];
    }
    switch (c) {
    case 0x1A0: // Ơ ơ
    case 0x1A1:
        return 'o';
    case 0x1AF: // Ư ư
    case 0x1B0:
        return 'u';
    case 0x218: // Ș ș
    case 0x219:
        return 's';
    case 0x21A: // Ț ț
    case 0x21B:
        return 't';
    default:
        break;
    }
    // Vietnamese letters with two marks (U+1EA0 to U+1EF9).
    if (c >= 0x1EA0 && c <= 0x1EB7) {
        return 'a';
    }
    if (c >= 0x1EB8 && c <= 0x1EC7) {
        return 'e';
    }
    if (c >= 0x1EC8 && c <= 0x1ECB) {
        return 'i';
    }
    if (c >= 0x1ECC && c <= 0x1EE3) {
        return 'o';
    }
    if (c >= 0x1EE4 && c <= 0x1EF1) {
        return 'u';
    }
    if (c >= 0x1EF2 && c <= 0x1EF9) {
        return 'y';
    }
    return '-';
}

} // namespace

std::string slugOf(const std::string& name) {
    // Both tables are indexed by offset from the start of their block, so a missing letter would
    // shift those after it; the extra 1 is the terminator.
    static_assert(sizeof(latin1) == 64 + 1 && sizeof(latinExtendedA) == 128 + 1);
    std::string slug;
    for (size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or
        // four bytes. For C3 A9, 3 shifted by six plus 0x29 gives 0xE9, which maps to 'e'.
        std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + size_t(k) < name.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(name[i + size_t(k)]) & 0x3F);
        }
        i += size_t(length);
        const char letter = baseLetter(c);
        if (letter == '-' && (slug.empty() || slug.back() == '-')) {
            continue;
        }
        slug += letter;
    }
    // Runs are already collapsed, so at most one hyphen is left here.
    while (!slug.empty() && slug.back() == '-') {
        slug.pop_back();
    }
    return slug;
}
