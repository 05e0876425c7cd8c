/*
 * Checks a BMP file from its header fields alone, decoding no pixel. The walk goes from the
 * signature to the header size, then to the fields that size places, then to the limits, and last
 * to the position and length of the pixel rows; later steps rely on earlier ones. The first
 * failing check ends the walk with no result, and success returns the bytes to keep with their
 * format and size.
 */
#include "BmpWalk.h"

#include <QList>
#include <QtEndian>

namespace {

constexpr qsizetype kFileHeader = 14;
// The headers of Windows 3 and later; the OS/2 header of 12 bytes gives its size in 16 bits.
const QList<quint32> kInfoHeaders{40, 52, 56, 108, 124};
constexpr quint32 kCoreHeader = 12;

enum Compression : quint32 { Uncompressed = 0, RunLength8 = 1, RunLength4 = 2, BitFields = 3 };

bool compressionFits(quint32 compression, int bitsPerPixel) {
    switch (compression) {
    case Uncompressed:
        return true;
    case RunLength8:
        return bitsPerPixel == 8;
    case RunLength4:
        return bitsPerPixel == 4;
    case BitFields:
        return bitsPerPixel == 16 || bitsPerPixel == 32;
    default:
        return false;
    }
}

} // namespace

bool BmpWalk::recognises(const QByteArray& bytes) {
    return bytes.startsWith("BM");
}

std::optional<WalkedPicture> BmpWalk::walk(const QByteArray& bytes, int pixelLimit, QString& why) {
    // The four bytes past the file header hold the header size read below.
    if (!recognises(bytes) || bytes.size() < kFileHeader + 4) {
        why = QStringLiteral("it is not a BMP file");
        return std::nullopt;
    }
    const auto* at = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 pixelsAt = qFromLittleEndian<quint32>(at + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(at + kFileHeader);
    // Once the whole header is known to be present, the field reads below stay inside the file:
    // they reach 20 bytes into a header of 40 or more, or 12 into the core header.
    if ((headerSize != kCoreHeader && !kInfoHeaders.contains(headerSize)) ||
        kFileHeader + qsizetype(headerSize) > bytes.size()) {
        why = QStringLiteral("its header is of no known kind");
        return std::nullopt;
    }
    const uchar* header = at + kFileHeader;
    qint64 width = 0;
    qint64 height = 0;
    int planes = 0;
    int bitsPerPixel = 0;
    quint32 compression = Uncompressed;
    if (headerSize == kCoreHeader) {
        width = qFromLittleEndian<quint16>(header + 4);
        height = qFromLittleEndian<quint16>(header + 6);
        planes = qFromLittleEndian<quint16>(header + 8);
        bitsPerPixel = qFromLittleEndian<quint16>(header + 10);
    } else {
        width = qFromLittleEndian<qint32>(header + 4);
        height = qFromLittleEndian<qint32>(header + 8);
        planes = qFromLittleEndian<quint16>(header + 12);
        bitsPerPixel = qFromLittleEndian<quint16>(header + 14);
        compression = qFromLittleEndian<quint32>(header + 16);
    }
    // The value is already 64 bits wide, so even the lowest 32-bit height is negated without
    // overflow.
    height = qAbs(height); // a negative height: rows from the top
    static const QList<int> kDepths{1, 4, 8, 16, 24, 32};
    if (planes != 1 || !kDepths.contains(bitsPerPixel) || !compressionFits(compression, bitsPerPixel)) {
        why = QStringLiteral("it is stored in no known way");
        return std::nullopt;
    }
    if (width <= 0 || height <= 0) {
        why = QStringLiteral("its header gives no size");
        return std::nullopt;
    }
    if (!withinPixelLimit(width, height, pixelLimit, why)) {
        return std::nullopt;
    }
    if (pixelsAt < kFileHeader + headerSize || pixelsAt > quint32(bytes.size())) {
        why = QStringLiteral("its pixels are said to lie outside the file");
        return std::nullopt;
    }
    // The length of run-length data does not follow from the picture's size, so such a file is
    // kept whole.
    qsizetype end = bytes.size();
    if (compression == Uncompressed || compression == BitFields) {
        // Rows are padded to four bytes: 3 pixels of 24 bits make 72 bits, (72 + 31) / 32 gives 3
        // words, so 12 bytes.
        const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        end = qsizetype(pixelsAt + rowBytes * height);
        if (end > bytes.size()) {
            why = QStringLiteral("it ends before its last row");
            return std::nullopt;
        }
    }
    return WalkedPicture{bytes.left(end), QByteArrayLiteral("bmp"), QSize(int(width), int(height))};
}
