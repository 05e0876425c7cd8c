/*
 * Goes through the object table of a binary property list and checks the keys of its dictionaries.
 * safeToWalk reads the trailer at the end of the bytes, bounds its numbers, then looks at each
 * object in turn and follows the key references of every dictionary to the strings they name.
 * Reads go through Reader, which answers nothing for a range outside the bytes. Later steps
 * dereference results without a test because earlier ones proved the range, so the checks must
 * keep their order.
 */
#include "BinaryPropertyListKeys.h"

#include <QSet>
#include <cstdint>
#include <optional>

namespace {

constexpr qsizetype headerSize = 8;   // "bplist00"
constexpr qsizetype trailerSize = 32; // sizes, object count, top object, offset table position

class Reader {
public:
    // Keeps a pointer into the bytes, not a copy: they must outlive the reader, unchanged.
    explicit Reader(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uint8_t*>(bytes.constData()))
        , m_size(uint64_t(bytes.size())) {}

    uint64_t size() const { return m_size; }

    // A big-endian unsigned integer of width bytes at offset; nothing when it does not fit.
    std::optional<uint64_t> integer(uint64_t offset, uint64_t width) const {
        // The offset is compared first, so the subtraction cannot wrap. Of 40 bytes, 8 at offset
        // 36 are refused, as 4 are left.
        if (width == 0 || width > 8 || offset > m_size || width > m_size - offset) {
            return std::nullopt;
        }
        uint64_t value = 0;
        for (uint64_t i = 0; i < width; ++i) {
            value = (value << 8) | m_data[offset + i];
        }
        return value;
    }

    std::optional<uint8_t> byte(uint64_t offset) const {
        if (offset >= m_size) {
            return std::nullopt;
        }
        return m_data[offset];
    }

private:
    const uint8_t* m_data;
    uint64_t m_size;
};

struct Trailer {
    uint64_t offsetSize = 0;
    uint64_t referenceSize = 0;
    uint64_t objectCount = 0;
    uint64_t offsetTable = 0;
};

// The object count of a marker: its low nibble, or the integer object that follows when that is 0xF.
// Moves position past what it read.
std::optional<uint64_t> objectLength(const Reader& reader, uint8_t marker, uint64_t& position) {
    // 0xD3 gives 3 at once and leaves position alone; 0x5F 0x10 0x14 gives 20 and moves position
    // by 2.
    if ((marker & 0x0F) != 0x0F) {
        return marker & 0x0F;
    }
    const auto intMarker = reader.byte(position);
    if (!intMarker || (*intMarker & 0xF0) != 0x10) {
        return std::nullopt;
    }
    // The low nibble is a power of two: 0x11 means 2 bytes. A width above 8 is refused by
    // integer().
    const uint64_t width = uint64_t(1) << (*intMarker & 0x0F);
    const auto length = reader.integer(position + 1, width);
    if (!length) {
        return std::nullopt;
    }
    position += 1 + width;
    return length;
}

std::optional<uint64_t> objectOffset(const Reader& reader, const Trailer& trailer, uint64_t index) {
    if (index >= trailer.objectCount) {
        return std::nullopt;
    }
    const auto offset = reader.integer(trailer.offsetTable + index * trailer.offsetSize, trailer.offsetSize);
    // Objects lie between the header and the offset table, which safeToWalk keeps ahead of the
    // trailer. An offset returned here is therefore inside the bytes, and callers read its marker
    // without a test.
    if (!offset || *offset < uint64_t(headerSize) || *offset >= trailer.offsetTable) {
        return std::nullopt;
    }
    return offset;
}

// A key must be an ASCII (0x5) or UTF-16 (0x6) string without a NUL character.
bool keyIsSafe(const Reader& reader, const Trailer& trailer, uint64_t index) {
    const auto offset = objectOffset(reader, trailer, index);
    if (!offset) {
        return false;
    }
    const uint8_t marker = *reader.byte(*offset);
    const uint8_t type = marker >> 4;
    if (type != 0x5 && type != 0x6) {
        return false;
    }
    uint64_t position = *offset + 1;
    const auto length = objectLength(reader, marker, position);
    const uint64_t unit = type == 0x5 ? 1 : 2;
    // The length is held against a quotient first, so the product after it cannot overflow.
    if (!length || *length > reader.size() / unit || position + *length * unit > reader.size()) {
        return false;
    }
    for (uint64_t i = 0; i < *length; ++i) {
        // Compares whole units: in UTF-16 the bytes 0x00 0x41 are a letter, not a NUL.
        if (*reader.integer(position + i * unit, unit) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace BinaryPropertyListKeys {

bool safeToWalk(const QByteArray& bytes) {
    if (!bytes.startsWith("bplist00")) {
        return true;
    }
    const Reader reader(bytes);
    if (reader.size() < uint64_t(headerSize + trailerSize)) {
        return false;
    }
    const uint64_t trailerAt = reader.size() - trailerSize;
    Trailer trailer;
    trailer.offsetSize = *reader.integer(trailerAt + 6, 1);
    trailer.referenceSize = *reader.integer(trailerAt + 7, 1);
    trailer.objectCount = *reader.integer(trailerAt + 8, 8);
    trailer.offsetTable = *reader.integer(trailerAt + 24, 8);
    // The table must fit before the trailer: with the trailer at 100, the table at 80 and offsets
    // of 2 bytes, 10 objects pass and 11 do not. This also keeps index * offsetSize small in
    // objectOffset.
    if (trailer.offsetSize == 0 || trailer.offsetSize > 8 || trailer.referenceSize == 0 ||
        trailer.referenceSize > 8 || trailer.offsetTable < uint64_t(headerSize) ||
        trailer.offsetTable > trailerAt ||
        trailer.objectCount > (trailerAt - trailer.offsetTable) / trailer.offsetSize) {
        return false;
    }
    // Offsets may repeat in a hostile file: each dictionary and each key is checked once.
    QSet<uint64_t> checkedDictionaries;
    QSet<uint64_t> checkedKeys;
    // Takes the table in order instead of descending from the top object, so nesting costs no
    // recursion and a dictionary nothing refers to is checked too.
    for (uint64_t index = 0; index < trailer.objectCount; ++index) {
        const auto offset = objectOffset(reader, trailer, index);
        if (!offset) {
            return false;
        }
        const uint8_t marker = *reader.byte(*offset);
        if ((marker >> 4) != 0xD || checkedDictionaries.contains(*offset)) {
            continue;
        }
        checkedDictionaries.insert(*offset);
        uint64_t position = *offset + 1;
        const auto count = objectLength(reader, marker, position);
        if (!count || *count > trailer.offsetTable / trailer.referenceSize ||
            position + *count * trailer.referenceSize > trailer.offsetTable) {
            return false;
        }
        // The keys' references come first, then the values'.
        for (uint64_t i = 0; i < *count; ++i) {
            const auto key = reader.integer(position + i * trailer.referenceSize, trailer.referenceSize);
            if (!key) {
                return false;
            }
            if (checkedKeys.contains(*key)) {
                continue;
            }
            // The reference is an object number; one at or past objectCount fails in objectOffset.
            if (!keyIsSafe(reader, trailer, *key)) {
                return false;
            }
            checkedKeys.insert(*key);
        }
    }
    return true;
}

} // namespace BinaryPropertyListKeys
