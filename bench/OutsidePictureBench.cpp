// tarvo-bench-outside-picture: decodes channel icons of costly shapes, as a hostile host could
// serve them, the way pictures were decoded before their container was read (an image reader with
// the allocation limit, straight on the bytes) and through BoundedPicture (the container read
// first, the decoder's warnings made one line as the program's worker makes them), and beside each
// shape a plain picture of the same format and about the same number of bytes (noise, which does
// not compress), decoded through BoundedPicture.
//
//   tarvo-bench-outside-picture
//
// Runs offscreen. Each shape and way runs in a process of its own, which prints the file's size,
// whether the picture was decoded, the milliseconds of decoding, the lines the decoding wrote to
// the log and the peak resident memory of the process (VmHWM) before and after. Goal: every shape
// refused or decoded in a few milliseconds, in no more than the time of the plain picture of its
// size, with no more memory than an icon's and at most one line of log.
#include "outside/picture/BoundedPicture.h"
#include "outside/picture/DecoderWarnings.h"
#include "tests/outside/picture/PictureBytes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <zlib.h>

namespace {

using namespace PictureBytes;
using Clock = std::chrono::steady_clock;

// `total` bytes of one value, deflated as a stream, never held whole.
QByteArray deflatedRun(qint64 total, char value) {
    z_stream stream{};
    deflateInit(&stream, 9);
    const QByteArray piece(1024 * 1024, value);
    QByteArray out;
    char buffer[64 * 1024];
    for (qint64 left = total; left >= 0;) {
        const qint64 step = std::min<qint64>(left, piece.size());
        left -= step;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
        stream.avail_in = uInt(step);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
        if (flush == Z_FINISH) {
            break;
        }
    }
    deflateEnd(&stream);
    return out;
}

QByteArray pngHeader(int side) {
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(side), header.data());
    qToBigEndian<quint32>(quint32(side), header.data() + 4);
    header[8] = 8; // grey, eight bits
    return QByteArrayLiteral("\x89PNG\r\n\x1a\n") + pngChunk("IHDR", header);
}

QByteArray iconRows() {
    return pngChunk("IDAT", deflatedRun(64 * 65, '\0'));
}

// A 64 x 64 PNG whose text chunks inflate to about 1 GB: 250 of 4 MB each, under the size past
// which the PNG library stops inflating one chunk.
QByteArray textChunks() {
    const QByteArray text =
        pngChunk("zTXt", QByteArray("Comment\0\0", 9) + deflatedRun(4 * 1024 * 1024, 'a'));
    return pngHeader(64) + text.repeated(125) + iconRows() + text.repeated(125) + pngChunk("IEND", {});
}

// A 64 x 64 PNG whose image data inflates to 800 MB.
QByteArray imageDataPastThePicture() {
    return pngHeader(64) + pngChunk("IDAT", deflatedRun(qint64(800) * 1024 * 1024, '\0')) +
           pngChunk("IEND", {});
}

// A progressive 64 x 64 JPEG whose last scan is repeated to 100,000 scans.
QByteArray manyScans() {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return progressiveJpeg(picture, 100000);
}

struct Shape {
    const char* name;
    QByteArray (*make)();
    const char* format;
};

const Shape kShapes[] = {
    {"PNG, text chunks inflating to 1 GB", textChunks, "png"},
    {"PNG, image data inflating to 800 MB", imageDataPastThePicture, "png"},
    {"JPEG, 100,000 progressive scans", manyScans, "jpeg"},
    {"PNG 16x16, 65,522 gamma chunks (1 MB)", manyGammaPng, "png"},
};

// A plain picture of noise in the format, of about `bytes` bytes (at most the pixel limit a side).
QByteArray plainPicture(const char* format, qint64 bytes) {
    // What a pixel of noise costs in the file: three bytes in a PNG, about two in a JPEG of the
    // best quality.
    const double perPixel = qstrcmp(format, "png") == 0 ? 3.0 : 2.0;
    const int side = std::clamp(int(std::sqrt(double(bytes) / perPixel)), 1, BoundedPicture::kPixelLimit);
    QImage noise(side, side, QImage::Format_RGB32);
    QRandomGenerator random(64);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < side; ++x) {
            line[x] = random.generate() | 0xff000000;
        }
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    noise.save(&buffer, format, 100);
    return out;
}

// The lines written to the log meanwhile.
std::atomic<int> loggedLines = 0;

void countLine(QtMsgType, const QMessageLogContext&, const QString&) {
    ++loggedLines;
}

long peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// How pictures were decoded before: a reader straight on the bytes, held to the allocation limit.
QImage decodedAsBefore(const QByteArray& bytes, const QSize& kept) {
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    const int before = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(BoundedPicture::kAllocationLimitMegabytes);
    reader.setScaledSize(reader.size().scaled(kept, Qt::KeepAspectRatio));
    QImage image = reader.read();
    QImageReader::setAllocationLimit(before);
    return image;
}

enum class Way { Before, After, Plain };

int runOne(int shape, Way way, qint64 plainBytes) {
    const QByteArray bytes =
        way == Way::Plain ? plainPicture(kShapes[shape].format, plainBytes) : kShapes[shape].make();
    const QSize kept(64, 64);
    // The lines are counted, not written; with BoundedPicture, through the filter the program's
    // picture decoder puts before the program's handler.
    qInstallMessageHandler(countLine);
    if (way != Way::Before) {
        DecoderWarnings::install();
    }
    const long peakBefore = peakResidentKb();
    const Clock::time_point start = Clock::now();
    QString why;
    const QImage image =
        way == Way::Before ? decodedAsBefore(bytes, kept) : BoundedPicture().decode(bytes, kept, why);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    static const char* const kWays[] = {"before", "after", "plain"};
    std::printf("%-40s %-6s %8.1f KB %-8s %9.1f ms %6d lines  peak %5ld MB -> %5ld MB\n",
                way == Way::Plain ? "  plain picture of about its size" : kShapes[shape].name,
                kWays[int(way)], bytes.size() / 1024.0, image.isNull() ? "refused" : "decoded", ms,
                loggedLines.load(), peakBefore / 1024, peakResidentKb() / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 5 && arguments.at(1) == QStringLiteral("--one")) {
        static const QStringList kWays{QStringLiteral("before"), QStringLiteral("after"),
                                       QStringLiteral("plain")};
        return runOne(arguments.at(2).toInt(), Way(kWays.indexOf(arguments.at(3))),
                      arguments.at(4).toLongLong());
    }
    for (int shape = 0; shape < int(std::size(kShapes)); ++shape) {
        const QString size = QString::number(kShapes[shape].make().size());
        for (const char* way : {"before", "after", "plain"}) {
            QProcess one;
            one.setProcessChannelMode(QProcess::ForwardedChannels);
            one.start(app.applicationFilePath(),
                      {QStringLiteral("--one"), QString::number(shape), QString::fromLatin1(way), size});
            one.waitForFinished(-1);
            std::fflush(stdout);
        }
    }
    return 0;
}
