/*
 * Reads a PNG chunk by chunk, copies those worth keeping unaltered, and accepts the picture only
 * if its image data inflates to exactly the size its header implies. The header has to come first,
 * because its colour type decides which ancillary chunks are in place and its size, depth and
 * interlacing give the byte count from imageDataBytes. walk() gathers the image data on the way
 * and has imageDataFits inflate it once, after the end chunk; until that passes, nothing is
 * returned.
 */
#include "PngWalk.h"

#include <QList>
#include <QtEndian>
#include <algorithm>
#include <zlib.h>

namespace {

const QByteArray kSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

// What a decoder is given besides the header, the image data and the end: the palette and what
// changes the colours shown. Nothing here is compressed.
const QList<QByteArray> kKeptAncillary{"tRNS", "gAMA", "cHRM", "sRGB", "sBIT"};

constexpr int kPaletteColours = 3;
constexpr int kGreyAndAlpha = 4;
constexpr int kColoursAndAlpha = 6;

struct Header {
    QSize size;
    int colourType = 0;
    // Bit depth times channels: four channels of 16 bits make 64.
    int bitsPerPixel = 0;
    bool interlaced = false;
};

// Whether an ancillary chunk of a kept kind stands where a decoder reads it: all of them before the
// image data; the colour space and the significant bits before the palette, the transparency after
// it in a picture of palette colours, and never in one with an alpha channel of its own. A decoder
// ignores one that stands elsewhere, with a warning.
bool ancillaryInPlace(const QByteArray& type, int colourType, bool afterPalette, bool afterImageData) {
    if (afterImageData) {
        return false;
    }
    if (type != "tRNS") {
        return !afterPalette;
    }
    if (colourType == kGreyAndAlpha || colourType == kColoursAndAlpha) {
        return false;
    }
    // Palette transparency lists values for palette entries, so the palette must already be there;
    // for grey or plain colours either side of a palette is accepted.
    return colourType != kPaletteColours || afterPalette;
}

// The channels of a colour type with the bit depths it allows; none for no known type.
std::optional<int> channelsOfColourType(int colourType, int bitDepth) {
    const auto depthIn = [bitDepth](std::initializer_list<int> allowed) {
        return std::find(allowed.begin(), allowed.end(), bitDepth) != allowed.end();
    };
    // Depth 8 with colour type 2 gives three channels, so 24 bits a pixel; depth 4 with it gives
    // none, and the header is refused.
    switch (colourType) {
    case 0:
        return depthIn({1, 2, 4, 8, 16}) ? std::optional<int>(1) : std::nullopt;
    case 2:
        return depthIn({8, 16}) ? std::optional<int>(3) : std::nullopt;
    case kPaletteColours:
        return depthIn({1, 2, 4, 8}) ? std::optional<int>(1) : std::nullopt;
    case kGreyAndAlpha:
        return depthIn({8, 16}) ? std::optional<int>(2) : std::nullopt;
    case kColoursAndAlpha:
        return depthIn({8, 16}) ? std::optional<int>(4) : std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<Header> readHeader(const QByteArray& data, QString& why) {
    if (data.size() != 13) {
        why = QStringLiteral("its header chunk is not of 13 bytes");
        return std::nullopt;
    }
    const auto* at = reinterpret_cast<const uchar*>(data.constData());
    const quint32 width = qFromBigEndian<quint32>(at);
    const quint32 height = qFromBigEndian<quint32>(at + 4);
    const int bitDepth = at[8];
    const int colourType = at[9];
    const std::optional<int> channelCount = channelsOfColourType(colourType, bitDepth);
    // Bytes 10 and 11 are the compression and filter methods, for which PNG defines only 0; byte
    // 12 is 0 for plain rows or 1 for interlaced ones.
    if (!channelCount || at[10] != 0 || at[11] != 0 || at[12] > 1) {
        why = QStringLiteral("its header names no known kind of picture");
        return std::nullopt;
    }
    // PNG's own upper bound for a side, which also keeps the conversion to int below from turning
    // negative.
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) {
        why = QStringLiteral("its header gives no size");
        return std::nullopt;
    }
    Header header;
    header.size = QSize(int(width), int(height));
    header.colourType = colourType;
    header.bitsPerPixel = bitDepth * *channelCount;
    header.interlaced = at[12] == 1;
    return header;
}

// Inflates the image data, stopping as soon as it passes what the picture needs.
bool imageDataFits(const QByteArray& compressed, qint64 needed, QString& why) {
    // Zeroed, so that zlib finds null allocator hooks and uses its own.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        why = QStringLiteral("its image data could not be read");
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    // Overwritten on each round: only the count of bytes matters, so memory stays the same however
    // much the data inflates to.
    char window[64 * 1024];
    qint64 inflated = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(window);
        stream.avail_out = sizeof window;
        result = inflate(&stream, Z_NO_FLUSH);
        inflated += qint64(sizeof window - stream.avail_out);
        // Tested after every window, so at most one window is inflated beyond what is needed.
        if (inflated > needed) {
            break;
        }
        if (result == Z_BUF_ERROR && stream.avail_in == 0) {
            break; // the data ends before its stream does
        }
    }
    // Every way out of the loop passes here, so the inflater's state is released before any
    // refusal below.
    inflateEnd(&stream);
    if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_MEM_ERROR) {
        why = QStringLiteral("its image data is no stream an inflater reads");
        return false;
    }
    if (inflated > needed) {
        why = QStringLiteral("its image data inflates past the %1 bytes the picture needs").arg(needed);
        return false;
    }
    // Too little is refused as well as too much, and the stream must reach its own end.
    if (result != Z_STREAM_END || inflated != needed) {
        why = QStringLiteral("its image data ends after %1 of the %2 bytes the picture needs")
                  .arg(inflated)
                  .arg(needed);
        return false;
    }
    return true;
}

} // namespace

bool PngWalk::recognises(const QByteArray& bytes) {
    return bytes.startsWith(kSignature);
}

qint64 PngWalk::imageDataBytes(const QSize& size, int bitsPerPixel, bool interlaced) {
    struct Pass {
        int x, y, stepX, stepY;
    };
    static constexpr Pass kWhole[] = {{0, 0, 1, 1}};
    // Start column, start row, then the steps across and down, for each of the seven interlacing
    // passes.
    static constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 total = 0;
    const auto add = [&](const Pass& pass) {
        // Rounded up: for the pass that starts at column 4 with step 8, a width of 5 gives (5 - 4
        // + 7) / 8 = 1 column and a width of 4 gives none. An empty pass has no rows, so it adds
        // no filter bytes either.
        const qint64 width = (qint64(size.width()) - pass.x + pass.stepX - 1) / pass.stepX;
        const qint64 height = (qint64(size.height()) - pass.y + pass.stepY - 1) / pass.stepY;
        if (width > 0 && height > 0) {
            // Each row is a filter byte and its pixels, filled up to a whole byte: 10 pixels of 1
            // bit take 1 + 2 = 3 bytes. An 8x8 picture of 8 bits needs 72 bytes plain but 79
            // interlaced, whose passes have 15 rows in all.
            total += height * (1 + (width * bitsPerPixel + 7) / 8);
        }
    };
    if (interlaced) {
        std::for_each(std::begin(kAdam7), std::end(kAdam7), add);
    } else {
        std::for_each(std::begin(kWhole), std::end(kWhole), add);
    }
    return total;
}

std::optional<WalkedPicture> PngWalk::walk(const QByteArray& bytes, int pixelLimit, QString& why) {
    if (!recognises(bytes)) {
        why = QStringLiteral("it is not a PNG file");
        return std::nullopt;
    }
    QByteArray kept = kSignature;
    QByteArray imageData;
    std::optional<Header> header;
    bool palette = false;
    bool imageDataBegun = false;
    QList<QByteArray> ancillaryKept;
    bool ended = false;
    qsizetype at = kSignature.size();
    while (!ended) {
        // The smallest chunk: four bytes each of length, type and checksum. This also keeps the
        // subtraction below from going negative.
        if (at + 12 > bytes.size()) {
            why = QStringLiteral("it ends before its end chunk");
            return std::nullopt;
        }
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (length > quint32(bytes.size() - at - 12)) {
            why = QStringLiteral("a chunk runs past the end of the file");
            return std::nullopt;
        }
        const qsizetype whole = 12 + qsizetype(length);
        const char* data = bytes.constData() + at + 8;
        // The case of the type's first letter tells: a capital, as in IDAT, marks a critical
        // chunk; a small one, as in tRNS, an ancillary one.
        const bool critical = (type.at(0) & 0x20) == 0;
        // From here on the header is set, which the branches below and the code after the loop
        // rely on.
        if (!header && type != "IHDR") {
            why = QStringLiteral("it does not begin with its header chunk");
            return std::nullopt;
        }
        bool keep = true;
        if (type == "IHDR") {
            if (header) {
                why = QStringLiteral("it has two header chunks");
                return std::nullopt;
            }
            header = readHeader(QByteArray(data, length), why);
            if (!header) {
                return std::nullopt;
            }
            // Checked before any image data is gathered or inflated.
            if (!withinPixelLimit(header->size.width(), header->size.height(), pixelLimit, why)) {
                return std::nullopt;
            }
        } else if (type == "IDAT") {
            // One compressed stream may be split anywhere across these chunks, so it can be
            // inflated only once joined; the chunks themselves are still kept as they stand.
            imageData.append(data, length);
            imageDataBegun = true;
        } else if (type == "IEND") {
            // Ends the loop, so bytes after this chunk are neither read nor kept.
            ended = true;
        } else if (type == "PLTE") {
            if (palette) {
                why = QStringLiteral("it has two palettes");
                return std::nullopt;
            }
            palette = true;
        } else if (kKeptAncillary.contains(type)) {
            // The first of each kind, where a decoder reads it; later ones are dropped unread, as a
            // decoder would ignore them, each with a warning.
            keep = !ancillaryKept.contains(type) &&
                   ancillaryInPlace(type, header->colourType, palette, imageDataBegun);
            // One out of place does not use up its kind: a tRNS before the palette is dropped, and
            // one after it can still be kept.
            if (keep) {
                ancillaryKept.append(type);
            }
        } else if (critical) {
            why = QStringLiteral("it holds a critical chunk of no known kind");
            return std::nullopt;
        } else {
            keep = false; // dropped unread
        }
        if (keep) {
            // Copied whole, with its length and checksum, so neither has to be worked out again.
            kept.append(bytes.constData() + at, whole);
        }
        at += whole;
    }
    const qint64 needed = imageDataBytes(header->size, header->bitsPerPixel, header->interlaced);
    // A file with no image data is refused here too, as ending after 0 bytes.
    if (!imageDataFits(imageData, needed, why)) {
        return std::nullopt;
    }
    return WalkedPicture{kept, QByteArrayLiteral("png"), header->size};
}
