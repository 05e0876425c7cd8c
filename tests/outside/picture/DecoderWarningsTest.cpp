// The image library's decoders warn once for each problem they meet: the warnings about one picture
// reach the log as one line, however many there are, while lines of other threads pass as they
// come. The log is the test's own message handler (LogCapture), in place before the decoder's
// worker is made, as the program's handler is.
#include "LogCapture.h"
#include "PictureBytes.h"
#include "TestSupport.h"
#include "outside/picture/BoundedPicture.h"
#include "outside/picture/PictureDecoderWorker.h"

#include <QImageReader>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace PictureBytes;

// Stands for an image library's own category.
const QLoggingCategory& decoderCategory() {
    static const QLoggingCategory category("tarvo.test.decoder");
    return category;
}

QStringList linesOf(const LogCapture& capture, const QString& category) {
    return capture.lines().filter(
        QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(category + QStringLiteral(": "))));
}

// A decoder that warns ten thousand times about each picture: each picture writes one line, the
// first warning with the count of the others. While a picture is decoded (its warnings given, its
// decoder held), nothing of it is written, and a line of the window's thread is written at once.
TEST(DecoderWarnings, APicturesWarningsMakeOneLineWhileOtherThreadsLinesPassAtOnce) {
    LogCapture capture;
    QSemaphore warned;
    QSemaphore release;
    PictureDecoderWorker decoder(BoundedPicture([&](QImageReader& reader) {
        for (int problem = 1; problem <= 10000; ++problem) {
            qCWarning(decoderCategory(), "problem %d", problem);
        }
        warned.release();
        release.acquire();
        return reader.read();
    }));
    // Whatever the test's outcome, both pictures are let go before the worker ends.
    const auto letGo = qScopeGuard([&release] { release.release(2); });
    QSignalSpy decoded(&decoder, &PictureDecoding::decoded);
    decoder.decode(pngOf(greyPicture({8, 8})), QSize(8, 8));
    decoder.decode(pngOf(greyPicture({8, 8})), QSize(8, 8));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return warned.tryAcquire(); }, "the first picture's warnings"));
    EXPECT_EQ(linesOf(capture, QStringLiteral("tarvo.test.decoder")), QStringList());
    qCWarning(decoderCategory(), "a line of the window's thread");
    EXPECT_EQ(linesOf(capture, QStringLiteral("tarvo.test.decoder")),
              QStringList{QStringLiteral("tarvo.test.decoder: a line of the window's thread")});

    release.release(2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return decoded.size() == 2; }, "both pictures' answers"));
    const QString line =
        QStringLiteral("tarvo.test.decoder: problem 1 (and 9999 more while the picture decoded)");
    EXPECT_EQ(linesOf(capture, QStringLiteral("tarvo.test.decoder")),
              (QStringList{QStringLiteral("tarvo.test.decoder: a line of the window's thread"), line, line}));
    for (const QList<QVariant>& answer : decoded) {
        EXPECT_EQ(answer.at(1).value<QImage>().size(), QSize(8, 8));
    }
}

// Pictures the image library itself warns about, decoded by the program's worker: each writes at
// most one line. The PNG library warns once for each repeated gamma chunk, and once for each kind
// of chunk that holds a value it refuses.
TEST(DecoderWarnings, APictureTheImageLibraryWarnsAboutWritesOneLineAtMost) {
    const QSize icon(16, 16);
    const qint64 rows = 16 * (1 + 16);
    const QByteArray gammaOfZero = gammaChunk(0);
    const QByteArray significantBitsOfZero = pngChunk("sBIT", QByteArray(1, '\0'));
    const QByteArray transparencyTooLong = pngChunk("tRNS", QByteArray(7, '\0'));
    struct Case {
        const char* what;
        QByteArray bytes;
        int lines;
    } cases[] = {
        {"a PNG of a megabyte made of 65,522 gamma chunks", manyGammaPng(), 0},
        {"a PNG whose gamma, significant bits and transparency hold values the library refuses",
         greyPng(icon, rows, gammaOfZero + significantBitsOfZero + transparencyTooLong), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture capture;
        PictureDecoderWorker decoder;
        QSignalSpy decoded(&decoder, &PictureDecoding::decoded);
        decoder.decode(c.bytes, icon);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return decoded.size() == 1; }, "the picture's answer"));
        EXPECT_EQ(decoded.at(0).at(1).value<QImage>().size(), icon)
            << decoded.at(0).at(2).toString().toStdString();
        const QStringList lines = linesOf(capture, QStringLiteral("qt.gui.imageio"));
        EXPECT_EQ(lines.size(), c.lines) << lines.mid(0, 3).join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
