#include "GifFrames.h"

namespace {

// Reads the file's blocks in order: the header, the logical screen and its colour table, then
// extensions and frames until the trailer.
class Blocks {
public:
    explicit Blocks(const QByteArray& bytes)
        : m_bytes(bytes) {}

    bool has(qsizetype count) const { return m_at + count <= m_bytes.size(); }
    int byte() { return has(1) ? quint8(m_bytes.at(m_at++)) : -1; }
    int word() {
        const int low = byte();
        const int high = byte();
        return low < 0 || high < 0 ? -1 : low | high << 8;
    }
    void skip(qsizetype count) { m_at += count; }
    // A colour table of the size its packed field gives, when it says there is one.
    void skipColourTable(int packed) {
        if (packed & 0x80) {
            skip(3 * (qsizetype(2) << (packed & 0x07)));
        }
    }
    // Data sub-blocks up to the empty one.
    void skipSubBlocks() {
        for (int length = byte(); length > 0; length = byte()) {
            skip(length);
        }
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

constexpr int kExtension = 0x21;
constexpr int kFrame = 0x2C;

} // namespace

bool GifFrames::fitTheScreen(const QByteArray& gif) {
    if (!gif.startsWith("GIF87a") && !gif.startsWith("GIF89a")) {
        return false;
    }
    Blocks blocks(gif);
    blocks.skip(6);
    const int screenWidth = blocks.word();
    const int screenHeight = blocks.word();
    const int packed = blocks.byte();
    if (screenWidth <= 0 || screenHeight <= 0 || packed < 0) {
        return false;
    }
    blocks.skip(2); // background colour, pixel aspect
    blocks.skipColourTable(packed);
    for (int kind = blocks.byte(); kind == kExtension || kind == kFrame; kind = blocks.byte()) {
        if (kind == kExtension) {
            blocks.skip(1); // its label
            blocks.skipSubBlocks();
            continue;
        }
        const int left = blocks.word();
        const int top = blocks.word();
        const int width = blocks.word();
        const int height = blocks.word();
        const int framePacked = blocks.byte();
        if (framePacked < 0) {
            break;
        }
        if (left + width > screenWidth || top + height > screenHeight) {
            return false;
        }
        blocks.skipColourTable(framePacked);
        blocks.skip(1); // the smallest code size of its compressed pixels
        blocks.skipSubBlocks();
    }
    return true;
}
