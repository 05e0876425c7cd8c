/*
 * Walks a GIF's blocks and rebuilds a file that holds just its first frame. Blocks is a cursor
 * over the bytes; walk() moves it through header, screen and colour table, then extensions, until
 * a frame is accepted or refused. The frame's sub-blocks are joined for pixelsOfCodes, which adds
 * up the lengths its codes stand for, so no pixel buffer is needed. The cursor's positions also
 * mark the ranges copied into the result, so the reads must keep the format's order.
 */
#include "GifFrames.h"

#include <algorithm>
#include <array>

namespace {

// Reads the file's blocks in order: the header, the logical screen and its colour table, then
// extensions and frames until the trailer.
class Blocks {
public:
    explicit Blocks(const QByteArray& bytes)
        : m_bytes(bytes) {}

    qsizetype at() const { return m_at; }
    // skip() checks nothing and may leave the position past the end; this is then false even for a
    // count of zero, and byte() gives -1.
    bool has(qsizetype count) const { return m_at + count <= m_bytes.size(); }
    int byte() { return has(1) ? quint8(m_bytes.at(m_at++)) : -1; }
    int word() {
        const int low = byte();
        const int high = byte();
        // Low byte first: 0x40 then 0x01 gives 64 + 256 = 320. A missing byte gives -1, which no
        // whole word can be.
        return low < 0 || high < 0 ? -1 : low | high << 8;
    }
    void skip(qsizetype count) { m_at += count; }
    // A colour table of the size its packed field gives, when it says there is one.
    void skipColourTable(int packed) {
        if (packed & 0x80) {
            // Three bytes a colour: low bits of 0 mean 2 colours in 6 bytes, 7 means 256 in 768.
            skip(3 * (qsizetype(2) << (packed & 0x07)));
        }
    }
    // Data sub-blocks up to the empty one; their data joined, when asked for.
    bool skipSubBlocks(QByteArray* data = nullptr) {
        for (int length = byte(); length != 0; length = byte()) {
            if (length < 0 || !has(length)) {
                return false;
            }
            if (data) {
                data->append(m_bytes.constData() + m_at, length);
            }
            skip(length);
        }
        return true;
    }

private:
    // Held by reference: the bytes must outlive the cursor.
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

constexpr int kExtension = 0x21;
constexpr int kFrame = 0x2C;
constexpr int kGraphicControl = 0xF9;

// The pixels the frame's LZW codes give, counted without making them; stops once past `limit`.
// None when the codes are not a valid stream.
std::optional<qint64> pixelsOfCodes(const QByteArray& codes, int smallestCodeSize, qint64 limit) {
    if (smallestCodeSize < 2 || smallestCodeSize > 8) {
        return std::nullopt;
    }
    const int clear = 1 << smallestCodeSize;
    const int end = clear + 1;
    // The pixels each code stands for. A clear code leaves old entries here; the comparisons with
    // `next` keep them out of use until they are written again.
    std::array<qint64, 4096> lengths{};
    std::fill(lengths.begin(), lengths.begin() + clear, 1);
    int next = clear + 2;
    int codeSize = smallestCodeSize + 1;
    int previous = -1;
    qint64 pixels = 0;
    quint32 bits = 0;
    int pending = 0;
    qsizetype at = 0;
    for (;;) {
        // Codes are packed from the lowest bit up and may cross bytes: at three bits, 0x44 gives
        // code 4, then code 0, and leaves two bits pending. At most 19 bits are ever pending, so
        // 32 are enough.
        while (pending < codeSize && at < codes.size()) {
            bits |= quint32(quint8(codes.at(at++))) << pending;
            pending += 8;
        }
        if (pending < codeSize) {
            break; // the codes end without an end code
        }
        const int code = int(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        pending -= codeSize;
        if (code == clear) {
            next = clear + 2;
            codeSize = smallestCodeSize + 1;
            previous = -1;
            continue;
        }
        if (code == end) {
            break;
        }
        qint64 length = 0;
        if (previous < 0) {
            // The first code after a clear has nothing to build on, so it must be a single colour.
            if (code >= clear) {
                return std::nullopt;
            }
            length = 1;
        } else if (code < next) {
            length = lengths[code];
        } else if (code == next) {
            // The code names the entry this very step adds: the previous run and one more pixel.
            // With a smallest code size of 2, codes 4 (clear), 1, 6, 7 give 1 + 2 + 3 = 6 pixels.
            length = lengths[previous] + 1;
        } else {
            return std::nullopt;
        }
        if (length == 0) {
            return std::nullopt;
        }
        pixels += length;
        if (pixels > limit) {
            return pixels;
        }
        // A full table takes no more entries, and codes stay at twelve bits until a clear.
        if (previous >= 0 && next < 4096) {
            lengths[next] = lengths[previous] + 1;
            ++next;
            if (next == (1 << codeSize) && codeSize < 12) {
                ++codeSize;
            }
        }
        previous = code;
    }
    return pixels;
}

} // namespace

bool GifFrames::recognises(const QByteArray& bytes) {
    return bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a");
}

std::optional<WalkedPicture> GifFrames::walk(const QByteArray& bytes, int pixelLimit, QString& why) {
    if (!recognises(bytes)) {
        why = QStringLiteral("it is not a GIF file");
        return std::nullopt;
    }
    Blocks blocks(bytes);
    blocks.skip(6);
    const int screenWidth = blocks.word();
    const int screenHeight = blocks.word();
    const int packed = blocks.byte();
    if (screenWidth <= 0 || screenHeight <= 0 || packed < 0) {
        why = QStringLiteral("its screen has no size");
        return std::nullopt;
    }
    // Frames are later held within the screen, so this one check bounds them too.
    if (!withinPixelLimit(screenWidth, screenHeight, pixelLimit, why)) {
        return std::nullopt;
    }
    blocks.skip(2); // background colour, pixel aspect
    blocks.skipColourTable(packed);
    // Also catches a colour table that runs past the end, so the part kept below is whole.
    if (!blocks.has(1)) {
        why = QStringLiteral("it ends before its first frame");
        return std::nullopt;
    }
    QByteArray kept = bytes.left(blocks.at());
    QByteArray graphicControl;
    for (int kind = blocks.byte(); kind == kExtension || kind == kFrame; kind = blocks.byte()) {
        // The kind byte is already read, so the block starts one byte back.
        const qsizetype start = blocks.at() - 1;
        if (kind == kExtension) {
            const int label = blocks.byte();
            if (!blocks.skipSubBlocks()) {
                break;
            }
            if (label == kGraphicControl) {
                graphicControl = bytes.mid(start, blocks.at() - start); // the next frame's transparency
            }
            continue;
        }
        const int left = blocks.word();
        const int top = blocks.word();
        const int width = blocks.word();
        const int height = blocks.word();
        const int framePacked = blocks.byte();
        // Reads only move forward, so if any field above ran out of bytes, this last one did too.
        if (framePacked < 0) {
            break;
        }
        if (width <= 0 || height <= 0 || left + width > screenWidth || top + height > screenHeight) {
            why = QStringLiteral(
                      "its first frame of %1x%2 pixels at %3,%4 is not within its screen of %5x%6 pixels")
                      .arg(width)
                      .arg(height)
                      .arg(left)
                      .arg(top)
                      .arg(screenWidth)
                      .arg(screenHeight);
            return std::nullopt;
        }
        blocks.skipColourTable(framePacked);
        const int codeSize = blocks.byte();
        QByteArray codes;
        if (codeSize < 0 || !blocks.skipSubBlocks(&codes)) {
            break;
        }
        const qint64 framePixels = qint64(width) * height;
        const std::optional<qint64> given = pixelsOfCodes(codes, codeSize, framePixels);
        if (!given) {
            why = QStringLiteral("the codes of its first frame are not valid");
            return std::nullopt;
        }
        if (*given > framePixels) {
            why =
                QStringLiteral("the codes of its first frame give more than its %1 pixels").arg(framePixels);
            return std::nullopt;
        }
        kept += graphicControl + bytes.mid(start, blocks.at() - start) + ';';
        return WalkedPicture{kept, QByteArrayLiteral("gif"), QSize(screenWidth, screenHeight)};
    }
    // Reached when a block is cut short, or when the trailer, the end or an unknown byte comes
    // before a frame.
    why = QStringLiteral("it holds no whole frame");
    return std::nullopt;
}
