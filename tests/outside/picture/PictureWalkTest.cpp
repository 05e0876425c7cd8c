// Pictures from outside read before any decoder runs: what a decoder would pay for beyond the
// picture (text chunks to inflate, image data past the picture, many scans, codes past a frame)
// is dropped or refused, ordinary pictures of each format come through at their size, and the
// bounds of the decoding itself (the allocation limit of every image reader) are checked with
// figures written here.
#include "outside/picture/PictureWalk.h"

#include "FuzzCorpus.h"
#include "PictureBytes.h"
#include "outside/picture/BoundedPicture.h"

#include <QImageReader>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace PictureBytes;

// The longest side allowed, not a count of pixels: the 64 x 64 pictures below hold 4096 pixels and
// pass, while one of 1025 x 1 is refused. That picture's image data has the right length for its
// header, 1 * (1 + 1025) bytes, so its width is all there is to refuse.
constexpr int kPixelLimit = 1024;

QImage colourPicture(const QSize& size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // qRgb keeps the low eight bits of each channel, so the colours run from 0 to 252 over
            // 64 pixels and then start again. The pictures of 1000 and 1500 pixels a side
            // therefore repeat a 64 x 64 tile.
            picture.setPixel(x, y, qRgb(x * 4, y * 4, 128));
        }
    }
    return picture;
}

// A chromaticities chunk of the usual primaries, with the white point's x as given (times 100,000).
QByteArray chromaticities(quint32 whiteX) {
    // Eight numbers of four bytes each, big-endian as PNG stores them: x and y of the white point,
    // then of red, green and blue.
    QByteArray data(32, '\0');
    const quint32 values[] = {whiteX, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
    for (int at = 0; at < 8; ++at) {
        qToBigEndian<quint32>(values[at], data.data() + 4 * at);
    }
    return pngChunk("cHRM", data);
}

// A copy of the BMP with another height in its header and the same pixel data. The height is at
// byte 22: 14 bytes of file header, then the info header's size and width of four bytes each. The
// bytes given must hold both headers, as nothing here checks their length.
QByteArray bmpWithHeight(const QByteArray& bmp, qint32 height) {
    QByteArray changed = bmp;
    qToLittleEndian<qint32>(height, changed.data() + 22);
    return changed;
}

// The same for the compression field, at byte 30: 14 bytes of file header and 16 bytes into the
// info header. The pixel data stays as it was, so only the header claims the other kind.
QByteArray bmpWithCompression(const QByteArray& bmp, quint32 compression) {
    QByteArray changed = bmp;
    qToLittleEndian<quint32>(compression, changed.data() + 30);
    return changed;
}

// Each case goes two ways: through the walk alone, whose kept bytes and reason can be looked at,
// and through BoundedPicture with the bytes as given, which shows whether a decoder ran and what
// came out.
TEST(PictureWalk, KeepsWhatThePictureNeedsAndRefusesWhatCostsBeyondIt) {
    const QSize icon(64, 64);
    // A row is one filter byte and 64 grey bytes, so this is 4160, the figure the refusal text of
    // one case below repeats. Change the icon's size and that text must change with it.
    const qint64 rows = 64 * (1 + 64); // what the grey 64x64 picture's image data inflates to
    const QByteArray text = compressedText(64 * 1024 * 1024);
    const QByteArray jpeg = progressiveJpeg(colourPicture(icon));
    // Two cases below cut this JPEG at its second start of scan. With one scan the search would
    // give -1 and the cuts would fall in the wrong place, so the test stops here instead.
    ASSERT_GE(scansOf(jpeg), 2) << "the writer makes a progressive picture";
    const QByteArray bmp = encoded(colourPicture({8, 8}), "BMP");
    // Two chunks of each ancillary kind kept, the second of each with other values.
    const QByteArray firstAncillary = gammaChunk(45455) + chromaticities(31270) +
                                      pngChunk("sRGB", QByteArray(1, '\0')) + pngChunk("sBIT", "\x08") +
                                      pngChunk("tRNS", QByteArray("\x00\x00", 2));
    // These are whole chunks, with length, type, data and checksum. Each differs from the first of
    // its kind in its value, so searching the kept bytes for one of them can't match the first
    // chunk, which stays.
    const QList<QByteArray> secondAncillary{gammaChunk(100000), chromaticities(31271),
                                            pngChunk("sRGB", QByteArray(1, '\x01')), pngChunk("sBIT", "\x04"),
                                            pngChunk("tRNS", QByteArray("\x00\x01", 2))};
    const QList<QByteArray> ancillaryKinds{"gAMA", "cHRM", "sRGB", "sBIT", "tRNS"};
    // A single palette entry is enough, as the rows below are all zeros and so name entry 0 only.
    const QByteArray palette = pngChunk("PLTE", QByteArray(3, '\0'));
    const QByteArray paletteRows = deflated(QByteArray(qsizetype(rows), '\0'));
    // Grey and alpha take two bytes a pixel, so a row is 1 + 128 bytes and the whole 8256, against
    // 4160 for the kinds with one byte a pixel.
    const QByteArray greyAndAlphaRows = deflated(QByteArray(64 * (1 + 2 * 64), '\0'));
    // The lengths are given to QByteArray here and below because the content holds zero bytes;
    // without them it would end at the first zero.
    const QByteArray adobe = jpegSegment(0xEE, QByteArray("Adobe\x00\x64\x00\x00\x00\x00\x01", 12));
    // One byte differs from the segment above (0x80 for 0x00), so that a search for the whole
    // segment tells the second from the first.
    const QByteArray secondAdobe = jpegSegment(0xEE, QByteArray("Adobe\x00\x64\x80\x00\x00\x00\x01", 12));
    const QByteArray lateAdobe = jpegSegment(0xEE, QByteArray("Adobe\x00\x65\x00\x00\x00\x00\x00", 12));
    const QByteArray jfif = jpegSegment(0xE0, QByteArray("JFIF\x00\x01\x02\x00\x00\x01\x00\x01\x00\x00", 14));
    // In a refused case absent and once are not looked at, and in a decoded one refusal is not.
    // Fields left out at the end of a case take the defaults given here.
    struct Case {
        const char* what;
        QByteArray bytes;
        std::optional<QSize> decoded;  // none: refused before any decoder runs
        QList<QByteArray> absent;      // what the decoder is never given
        QList<QByteArray> once = {};   // what the decoder is given once
        const char* refusal = nullptr; // what the reason of a refusal says
    } cases[] = {
        {"a PNG of its picture only", greyPng(icon, rows), icon, {}},
        {"a PNG with text that inflates to 64 MB before its image data",
         greyPng(icon, rows, text),
         icon,
         {"zTXt"}},
        {"a PNG with text after its image data",
         greyPng(icon, rows, {}, text + pngChunk("tEXt", "a\0b")),
         icon,
         {"zTXt", "tEXt"}},
        {"a PNG with a chunk of no known kind",
         greyPng(icon, rows, pngChunk("prVt", "secret")),
         icon,
         {"prVt"}},
        {"a PNG whose image data inflates to 64 MB", greyPng(icon, 64 * 1024 * 1024), std::nullopt, {}},
        // What lies past the picture's needs is never inflated, so the broken block there is not met.
        {"a PNG whose image data runs on past the picture into a block no inflater reads",
         pngAround(icon, Grey, deflatedThenBroken(QByteArray(qsizetype(rows) + 1024 * 1024, '\0'))),
         std::nullopt,
         {},
         {},
         "inflates past the 4160 bytes the picture needs"},
        {"a PNG whose image data holds one byte past the picture", greyPng(icon, rows + 1), std::nullopt, {}},
        {"a PNG whose image data ends short", greyPng(icon, rows - 1), std::nullopt, {}},
        {"a PNG with a critical chunk of no known kind",
         greyPng(icon, rows, pngChunk("PRVT", "x")),
         std::nullopt,
         {}},
        {"a PNG of Qt's writer with a title",
         [] {
             QImage titled = colourPicture({37, 23});
             // Qt's PNG writer stores this as a text chunk, which the walk must drop; the check on
             // the image's text keys at the end of the loop would find it too.
             titled.setText(QStringLiteral("Title"), QStringLiteral("kept out"));
             return pngOf(titled);
         }(),
         QSize(37, 23),
         {"tEXt", "Title"}},
        {"a PNG of a megabyte made of 65,522 gamma chunks", manyGammaPng(), QSize(16, 16), {}, {"gAMA"}},
        {"a PNG with two chunks of each kept ancillary kind: the first of each is kept",
         greyPng(icon, rows, firstAncillary + secondAncillary.join()), icon, secondAncillary, ancillaryKinds},
        {"a PNG of palette colours with ancillary chunks where no decoder reads them",
         pngAround(icon, PaletteColours, paletteRows,
                   palette + gammaChunk(45455) + pngChunk("tRNS", QByteArray(1, '\0')),
                   pngChunk("tRNS", QByteArray(1, '\x01')) + pngChunk("sBIT", "\x08\x08\x08")),
         icon,
         {"gAMA", "sBIT", pngChunk("tRNS", QByteArray(1, '\x01'))},
         {"PLTE", "tRNS"}},
        {"a PNG of grey and alpha", pngAround(icon, GreyAndAlpha, greyAndAlphaRows), icon, {}},
        {"a PNG of grey and alpha with a transparency chunk, which its alpha makes void",
         pngAround(icon, GreyAndAlpha, greyAndAlphaRows, pngChunk("tRNS", QByteArray(2, '\0'))),
         icon,
         {"tRNS"}},
        {"a PNG with two palettes",
         pngAround(icon, PaletteColours, paletteRows, palette + palette),
         std::nullopt,
         {},
         {},
         "two palettes"},
        // Seven passes of 15, 15, 30, 54, 114, 216 and 407 pixels in 44 rows.
        {"an interlaced PNG", greyPng({37, 23}, 851 + 44, {}, {}, true), QSize(37, 23), {}},
        {"an interlaced PNG whose image data is that of a whole picture",
         greyPng({37, 23}, 23 * 38, {}, {}, true),
         std::nullopt,
         {}},
        {"a progressive JPEG as the writer made it", jpeg, icon, {}},
        {"a progressive JPEG of 32 scans", progressiveJpeg(colourPicture(icon), 32), icon, {}},
        {"a progressive JPEG of 33 scans",
         progressiveJpeg(colourPicture(icon), 33),
         std::nullopt,
         {},
         {},
         "more than 32 scans"},
        {"a progressive JPEG of 100 scans", progressiveJpeg(colourPicture(icon), 100), std::nullopt, {}},
        {"a progressive JPEG of 100,000 scans",
         progressiveJpeg(colourPicture(icon), 100000),
         std::nullopt,
         {}},
        {"a JPEG with a comment and metadata",
         [&] {
             // The segment's length counts its own two bytes but not the marker: 2 + 5 for hello
             // is 7, and with the marker 9 bytes in all.
             const QByteArray comment("\xFF\xFE\x00\x07hello", 9);
             // The literal is split because a hex escape takes in every hex digit that follows:
             // joined, \x08 would swallow the E of Exif.
             const QByteArray exif("\xFF\xE1\x00\x08"
                                   "Exif\0\0",
                                   10);
             // The first two bytes are the start-of-image marker, which must stay in front, so the
             // added segments go right after it.
             return jpeg.left(2) + comment + exif + jpeg.mid(2);
         }(),
         icon,
         {"hello", "Exif"}},
        {"a JPEG with two JFIF and two Adobe segments, and one after its first scan",
         [&] {
             // The search starts again two bytes past the first start of scan, so that it finds
             // the second and not the same one.
             const qsizetype secondScan = jpeg.indexOf("\xFF\xDA", jpeg.indexOf("\xFF\xDA") + 2);
             // The middle piece runs from after the start marker up to the second scan, so the
             // late segment lands between the first scan's data and the second scan.
             return jpeg.left(2) + jfif + adobe + secondAdobe + jpeg.mid(2, secondScan - 2) + lateAdobe +
                    jpeg.mid(secondScan);
         }(),
         icon,
         {secondAdobe, lateAdobe},
         {"JFIF", "Adobe"}},
        // A decoder reads how the colours are stored before the first scan only.
        {"a JPEG whose only Adobe segment follows its first scan",
         [&] {
             const qsizetype secondScan = jpeg.indexOf("\xFF\xDA", jpeg.indexOf("\xFF\xDA") + 2);
             return jpeg.left(secondScan) + lateAdobe + jpeg.mid(secondScan);
         }(),
         icon,
         {lateAdobe}},
        {"a JPEG with a marker of no known use",
         jpeg.left(2) + QByteArray("\xFF\xC3\x00\x02", 4) + jpeg.mid(2),
         std::nullopt,
         {}},
        {"a GIF", gifOf({16, 16}, {16, 16}), QSize(16, 16), {}},
        {"a GIF whose codes give four times its pixels",
         gifOf({16, 16}, {16, 16}, 4 * 256),
         std::nullopt,
         {}},
        {"a GIF whose frame is larger than its screen", gifOf({16, 16}, {64, 64}), std::nullopt, {}},
        {"a BMP", bmp, QSize(8, 8), {}},
        {"a BMP whose header says more rows than it holds", bmpWithHeight(bmp, 900), std::nullopt, {}},
        {"a BMP around a JPEG", bmpWithCompression(bmp, 4), std::nullopt, {}},
        {"a picture past the pixel limit",
         greyPng({kPixelLimit + 1, 1}, 1 * (1 + kPixelLimit + 1)),
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        const std::optional<WalkedPicture> walked = PictureWalk::walk(c.bytes, kPixelLimit, why);
        int decodes = 0;
        // Counts the calls to the reading function, so that a refused picture can be shown never
        // to have reached a reader.
        const BoundedPicture picture([&](QImageReader& reader) {
            ++decodes;
            return reader.read();
        });
        QString decodeWhy;
        // Given the original bytes and not the walked ones, so that a refusal here shows decode
        // turning the picture down by itself.
        const QImage image = picture.decode(c.bytes, QSize(kPixelLimit, kPixelLimit), decodeWhy);
        if (!c.decoded) {
            EXPECT_FALSE(walked.has_value());
            EXPECT_EQ(decodes, 0) << "refused before any decoder runs";
            EXPECT_TRUE(image.isNull());
            EXPECT_FALSE(decodeWhy.isEmpty());
            if (c.refusal) {
                EXPECT_TRUE(why.contains(QString::fromLatin1(c.refusal))) << why.toStdString();
            }
            continue;
        }
        // An assertion that ends the test, as the lines below read the walk's result, which must
        // not be done when there is none.
        ASSERT_TRUE(walked.has_value()) << why.toStdString();
        EXPECT_EQ(walked->size, *c.decoded);
        for (const QByteArray& dropped : c.absent) {
            EXPECT_FALSE(walked->bytes.contains(dropped)) << dropped.toHex().constData();
        }
        for (const QByteArray& kept : c.once) {
            EXPECT_EQ(walked->bytes.count(kept), 1) << kept.constData();
        }
        // A failed read gives a null image of size 0 x 0, so this catches it as well and prints
        // the reason.
        EXPECT_EQ(image.size(), *c.decoded) << decodeWhy.toStdString();
        EXPECT_TRUE(image.textKeys().isEmpty());
    }
}

// While a picture is decoded, every image reader (a nested one too) may allocate no more than the
// largest allowed picture needs: 1024 x 1024 pixels at eight bytes, 8 MB. A reader inside the
// decoding is asked for a picture of 4 MB and for one of 9 MB.
TEST(PictureWalk, EveryImageReaderIsHeldToTheAllocationLimitWhileAPictureDecodes) {
    // 1000 x 1000 pixels at four bytes are 4,000,000 bytes, well under the limit of 8 MB.
    const QByteArray fourMegabytes =
        pngOf(colourPicture({1000, 1000}).convertToFormat(QImage::Format_ARGB32));
    // 1500 x 1500 pixels at four bytes are 9,000,000 bytes, about 8.6 MB when a megabyte is 1024 x
    // 1024 bytes, so just past the limit.
    const QByteArray nineMegabytes =
        pngOf(colourPicture({1500, 1500}).convertToFormat(QImage::Format_ARGB32));
    const int before = QImageReader::allocationLimit();
    // A value the check below can't accept, so the test fails if the reading function is never
    // called.
    int limit = -1;
    QImage within;
    QImage past;
    const BoundedPicture picture([&](QImageReader& reader) {
        limit = QImageReader::allocationLimit();
        // QImage::fromData makes an image reader of its own, which stands for the nested one: the
        // limit has to hold for it though nobody set it on that reader.
        within = QImage::fromData(fourMegabytes);
        past = QImage::fromData(nineMegabytes);
        return reader.read();
    });
    QString why;
    EXPECT_FALSE(picture.decode(pngOf(greyPicture({64, 64})), QSize(64, 64), why).isNull())
        << why.toStdString();
    EXPECT_EQ(limit, 8);
    EXPECT_FALSE(within.isNull()) << "a picture within the limit is read";
    EXPECT_TRUE(past.isNull()) << "a picture past the limit is not";
    // The limit is one setting for the whole process, so one left behind would hold for image
    // readers that have nothing to do with this picture.
    EXPECT_EQ(QImageReader::allocationLimit(), before) << "the limit is back";
}

// The picture fuzz target's inputs, each failure the fuzzing found among them: refused, or
// decoded at the size the walk read, with no more kept than given.
TEST(PictureWalk, TheFuzzInputsAreRefusedOrDecodedAtTheirSize) {
    const std::vector<FuzzCorpus::Input> inputs =
        FuzzCorpus::inputs(QStringLiteral(TARVO_OUTSIDE_PICTURE_CORPUS));
    // Without this an empty or missing corpus would leave the loop with nothing to check.
    ASSERT_GE(inputs.size(), 5u);
    int decoded = 0;
    for (const FuzzCorpus::Input& input : inputs) {
        SCOPED_TRACE(input.name.toStdString());
        const QByteArray& bytes = input.bytes;
        QString why;
        const std::optional<WalkedPicture> walked = PictureWalk::walk(bytes, kPixelLimit, why);
        const QImage image = BoundedPicture().decode(bytes, QSize(kPixelLimit, kPixelLimit), why);
        if (walked) {
            // The kept bytes may be at most two longer than the input.
            EXPECT_LE(walked->bytes.size(), bytes.size() + 2);
        }
        if (!image.isNull()) {
            // The walk may accept a picture the decoder then fails on, but not the other way
            // round: an image without an accepted walk would mean a decoder ran on refused bytes.
            ASSERT_TRUE(walked.has_value());
            EXPECT_EQ(image.size(), walked->size);
            ++decoded;
        }
    }
    // The checks in the loop would also hold if each input were refused, so some must decode.
    EXPECT_GE(decoded, 5) << "the seeds of each format decode";
}

} // namespace
