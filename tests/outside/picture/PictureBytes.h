#pragma once

// Pictures written byte by byte for the tests of pictures from outside: ordinary ones through Qt's
// writers, and files whose containers hold what a decoder would pay for (text to inflate, image
// data past the picture, many scans, codes past a frame).

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QtEndian>
#include <zlib.h>

namespace PictureBytes {

inline QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray pngOf(const QImage& image) {
    return encoded(image, "PNG");
}

inline QImage greyPicture(const QSize& size) {
    QImage picture(size, QImage::Format_Grayscale8);
    picture.fill(0x80);
    return picture;
}

// An icon file of one image, the picture, whose directory entry says it is side by side pixels.
inline QByteArray icoAround(const QByteArray& picture, int side) {
    QByteArray ico;
    QDataStream out(&ico, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(1); // an icon file of one image
    out << quint8(side) << quint8(side) << quint8(0) << quint8(0) << quint16(1) << quint16(32)
        << quint32(picture.size()) << quint32(6 + 16);
    return ico + picture;
}

// A GIF with a logical screen and one black frame at its corner, whose codes give `pixels` pixels
// (by default the frame's). Each pixel is written as a clear code and the colour, so that the
// codes stay three bits wide.
inline QByteArray gifOf(const QSize& screen, const QSize& frame, int pixels = -1) {
    QByteArray gif("GIF89a");
    const auto word = [&gif](int value) {
        gif.append(char(value & 0xff));
        gif.append(char(value >> 8));
    };
    word(screen.width());
    word(screen.height());
    gif.append(QByteArray("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9)); // two colours
    gif.append(',');
    word(0);
    word(0);
    word(frame.width());
    word(frame.height());
    gif.append(QByteArray("\x00\x02", 2)); // no colours of its own; codes start at two bits
    QByteArray codes;
    quint32 bits = 0;
    int pending = 0;
    const auto put = [&](quint32 code) {
        bits |= code << pending;
        for (pending += 3; pending >= 8; pending -= 8) {
            codes.append(char(bits & 0xff));
            bits >>= 8;
        }
    };
    const int given = pixels < 0 ? frame.width() * frame.height() : pixels;
    for (int pixel = 0; pixel < given; ++pixel) {
        put(4); // clear
        put(0);
    }
    put(5); // end
    if (pending > 0) {
        codes.append(char(bits & 0xff));
    }
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(QByteArray("\x00;", 2));
    return gif;
}

// One PNG chunk: its length, type, data and checksum.
inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += type + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.constData()), uInt(type.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    QByteArray sum(4, '\0');
    qToBigEndian<quint32>(quint32(crc), sum.data());
    return chunk + sum;
}

inline QByteArray deflated(const QByteArray& data) {
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

// The colour types of a PNG header.
enum PngColourType { Grey = 0, Colours = 2, PaletteColours = 3, GreyAndAlpha = 4, ColoursAndAlpha = 6 };

// A PNG of eight bits a channel: its header, the image data as given (compressed), with `before`
// and `after` the image data.
inline QByteArray pngAround(const QSize& size, PngColourType colourType, const QByteArray& imageData,
                            const QByteArray& before = {}, const QByteArray& after = {},
                            bool interlaced = false) {
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(size.width()), header.data());
    qToBigEndian<quint32>(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = char(colourType);
    header[12] = interlaced ? 1 : 0;
    return QByteArrayLiteral("\x89PNG\r\n\x1a\n") + pngChunk("IHDR", header) + before +
           pngChunk("IDAT", imageData) + after + pngChunk("IEND", {});
}

// A grey PNG of eight bits a pixel whose one image-data chunk inflates to `inflated` bytes of
// rows (a picture needs height * (1 + width)), with `before` and `after` the image data.
inline QByteArray greyPng(const QSize& size, qint64 inflated, const QByteArray& before = {},
                          const QByteArray& after = {}, bool interlaced = false) {
    return pngAround(size, Grey, deflated(QByteArray(qsizetype(inflated), '\0')), before, after, interlaced);
}

// The data deflated and flushed, then a block of a kind no inflater reads.
inline QByteArray deflatedThenBroken(const QByteArray& data) {
    z_stream stream{};
    deflateInit(&stream, 9);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FULL_FLUSH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out + '\xFF'; // a last block of the reserved type
}

// A gamma chunk: the gamma times 100,000.
inline QByteArray gammaChunk(quint32 gamma) {
    QByteArray data(4, '\0');
    qToBigEndian<quint32>(gamma, data.data());
    return pngChunk("gAMA", data);
}

// A grey 16 x 16 PNG of one megabyte, made of 65,522 gamma chunks (as a hostile host could serve a
// channel icon: a decoder warns once for each chunk but the first).
inline QByteArray manyGammaPng() {
    return greyPng({16, 16}, 16 * (1 + 16), gammaChunk(45455).repeated(65522));
}

// A text chunk whose text inflates to `inflated` bytes.
inline QByteArray compressedText(qint64 inflated) {
    return pngChunk("zTXt", QByteArray("Comment\0\0", 9) + deflated(QByteArray(qsizetype(inflated), 'a')));
}

// A progressive JPEG of the picture, whose last scan is repeated until it has `scans` scans (or as
// the writer made it, by default).
inline QByteArray progressiveJpeg(const QImage& image, int scans = 0) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    if (scans == 0) {
        return bytes;
    }
    // Each start of scan (FF DA) begins a scan; the last runs up to the end marker.
    QList<qsizetype> starts;
    for (qsizetype at = bytes.indexOf("\xFF\xDA"); at >= 0; at = bytes.indexOf("\xFF\xDA", at + 2)) {
        starts.append(at);
    }
    const qsizetype end = bytes.lastIndexOf("\xFF\xD9");
    const QByteArray last = bytes.mid(starts.last(), end - starts.last());
    return bytes.left(end) + last.repeated(scans - int(starts.size())) + bytes.mid(end);
}

inline int scansOf(const QByteArray& jpeg) {
    return int(jpeg.count("\xFF\xDA"));
}

// A JPEG segment: its marker, its length and its content.
inline QByteArray jpegSegment(quint8 marker, const QByteArray& content) {
    QByteArray segment("\xFF", 1);
    segment += char(marker);
    segment += char((content.size() + 2) >> 8);
    segment += char((content.size() + 2) & 0xFF);
    return segment + content;
}

} // namespace PictureBytes
