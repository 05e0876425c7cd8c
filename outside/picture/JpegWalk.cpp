#include "JpegWalk.h"

#include <QByteArrayView>
#include <QList>
#include <QtEndian>

namespace {

constexpr int kStartOfImage = 0xD8;
constexpr int kEndOfImage = 0xD9;
constexpr int kStartOfScan = 0xDA;

bool isFrame(int marker) {
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2; // baseline, extended, progressive
}

bool isTable(int marker) {
    return marker == 0xC4 || marker == 0xDB || marker == 0xDD; // Huffman, quantization, restart
}

// Application segments and comments: metadata, dropped, but for the two that say how the colours
// are stored.
bool isApplicationOrComment(int marker) {
    return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

// The JFIF and Adobe segments, which say how the colours are stored: the kind of the segment of
// `length` bytes at `at` (its marker included), none for any other.
QByteArray colourSegmentKind(const QByteArray& bytes, qsizetype at, int marker, int length) {
    const QByteArrayView content(bytes.constData() + at + 4, length - 2);
    if (marker == 0xE0 && content.startsWith(QByteArrayView("JFIF\0", 5))) {
        return QByteArrayLiteral("JFIF");
    }
    if (marker == 0xEE && content.startsWith(QByteArrayView("Adobe"))) {
        return QByteArrayLiteral("Adobe");
    }
    return QByteArray();
}

// The length of the compressed data of a scan that starts at `from`: up to the next marker that is
// not a restart marker or a stuffed byte.
qsizetype scanDataLength(const QByteArray& bytes, qsizetype from) {
    qsizetype at = from;
    while (at + 1 < bytes.size()) {
        if (quint8(bytes.at(at)) == 0xFF) {
            const int next = quint8(bytes.at(at + 1));
            if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7)) {
                return at - from;
            }
            at += 2;
            continue;
        }
        ++at;
    }
    return bytes.size() - from;
}

bool frameFits(const QByteArray& segment, int pixelLimit, QSize& size, QString& why) {
    // precision, height, width, components, then three bytes for each component
    if (segment.size() < 6) {
        why = QStringLiteral("its frame header is short");
        return false;
    }
    const auto* at = reinterpret_cast<const uchar*>(segment.constData());
    const int height = qFromBigEndian<quint16>(at + 1);
    const int width = qFromBigEndian<quint16>(at + 3);
    const int components = at[5];
    if (at[0] != 8 || (components != 1 && components != 3 && components != 4) ||
        segment.size() != 6 + 3 * components) {
        why = QStringLiteral("its frame is of no ordinary kind");
        return false;
    }
    for (int component = 0; component < components; ++component) {
        const int sampling = at[6 + 3 * component + 1];
        const int horizontal = sampling >> 4;
        const int vertical = sampling & 0x0F;
        if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4) {
            why = QStringLiteral("its frame samples its colours in no ordinary way");
            return false;
        }
    }
    if (width == 0 || height == 0) {
        why = QStringLiteral("its frame gives no size");
        return false;
    }
    if (!withinPixelLimit(width, height, pixelLimit, why)) {
        return false;
    }
    size = QSize(width, height);
    return true;
}

} // namespace

bool JpegWalk::recognises(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xD8\xFF");
}

std::optional<WalkedPicture> JpegWalk::walk(const QByteArray& bytes, int pixelLimit, QString& why) {
    if (!recognises(bytes)) {
        why = QStringLiteral("it is not a JPEG file");
        return std::nullopt;
    }
    QByteArray kept("\xFF\xD8", 2);
    QSize size;
    int scans = 0;
    QList<QByteArray> colourSegmentsKept;
    qsizetype at = 2;
    for (;;) {
        if (at + 2 > bytes.size() || quint8(bytes.at(at)) != 0xFF) {
            why = QStringLiteral("it ends, or holds something other than a marker, before its end");
            return std::nullopt;
        }
        while (at + 1 < bytes.size() && quint8(bytes.at(at + 1)) == 0xFF) {
            ++at; // fill bytes
        }
        if (at + 2 > bytes.size()) {
            why = QStringLiteral("it ends before its end marker");
            return std::nullopt;
        }
        const int marker = quint8(bytes.at(at + 1));
        if (marker == kEndOfImage) {
            break;
        }
        if (at + 4 > bytes.size()) {
            why = QStringLiteral("it ends inside a marker");
            return std::nullopt;
        }
        const int length = qFromBigEndian<quint16>(bytes.constData() + at + 2);
        if (length < 2 || at + 2 + length > bytes.size()) {
            why = QStringLiteral("a marker runs past the end of the file");
            return std::nullopt;
        }
        const qsizetype whole = 2 + length;
        if (marker == kStartOfImage || (!isFrame(marker) && !isTable(marker) &&
                                        !isApplicationOrComment(marker) && marker != kStartOfScan)) {
            why = QStringLiteral("it holds a marker of no known use (0x%1)")
                      .arg(marker, 2, 16, QLatin1Char('0'));
            return std::nullopt;
        }
        if (isApplicationOrComment(marker)) {
            // Of the segments that say how the colours are stored, the first of each kind before the
            // first scan, where a decoder reads them; the rest, and all metadata, dropped unread.
            const QByteArray kind = colourSegmentKind(bytes, at, marker, length);
            if (kind.isEmpty() || scans > 0 || colourSegmentsKept.contains(kind)) {
                at += whole;
                continue;
            }
            colourSegmentsKept.append(kind);
        }
        if (isFrame(marker)) {
            if (size.isValid()) {
                why = QStringLiteral("it holds two frames");
                return std::nullopt;
            }
            if (!frameFits(bytes.mid(at + 4, length - 2), pixelLimit, size, why)) {
                return std::nullopt;
            }
        }
        qsizetype taken = whole;
        if (marker == kStartOfScan) {
            if (!size.isValid()) {
                why = QStringLiteral("a scan comes before its frame");
                return std::nullopt;
            }
            if (++scans > kScanLimit) {
                why = QStringLiteral("it holds more than %1 scans").arg(kScanLimit);
                return std::nullopt;
            }
            taken += scanDataLength(bytes, at + whole);
        }
        kept += bytes.mid(at, taken);
        at += taken;
    }
    if (scans == 0) {
        why = QStringLiteral("it holds no scan");
        return std::nullopt;
    }
    kept += QByteArray("\xFF\xD9", 2);
    return WalkedPicture{kept, QByteArrayLiteral("jpeg"), size};
}
