#include "BoundedPicture.h"

#include "GifFrames.h"

#include <QBuffer>
#include <QImageReader>
#include <QList>

namespace {

// Formats that hold nothing but pixels, and whose readers decode the size their header announces.
// A vector picture (SVG) names other pictures, which its decoder reads from local files; an icon
// file (ICO) announces the size of its directory entry, and its reader decodes an embedded PNG at
// the PNG's own size.
const QList<QByteArray> kPixelFormats{"png", "jpeg", "gif", "bmp"};

// Lowers the allocation limit of every image reader while it lives. Image readers are used on the
// main thread only.
class AllocationLimit {
public:
    explicit AllocationLimit(int megabytes)
        : m_before(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(m_before); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

private:
    const int m_before;
};

QString sizeText(const QSize& size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

BoundedPicture::BoundedPicture(Decode decode)
    : m_decode(std::move(decode)) {}

BoundedPicture::Decode BoundedPicture::defaultDecode() {
    return [](QImageReader& reader) { return reader.read(); };
}

QImage BoundedPicture::decode(const QByteArray& bytes, const QSize& kept, QString& why) const {
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    const QByteArray format = reader.format();
    if (!kPixelFormats.contains(format)) {
        why = QStringLiteral("the reply is not a picture of a format read as announced (format \"%1\")")
                  .arg(QString::fromLatin1(format));
        return QImage();
    }
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        why = QStringLiteral("the reply is not an image of a known size");
        return QImage();
    }
    if (size.width() > kPixelLimit || size.height() > kPixelLimit) {
        why = QStringLiteral("the picture of %1 pixels is larger than %2x%2")
                  .arg(sizeText(size))
                  .arg(kPixelLimit);
        return QImage();
    }
    if (format == "gif" && !GifFrames::fitTheScreen(bytes)) {
        why = QStringLiteral("a frame of the GIF is larger than its screen of %1 pixels").arg(sizeText(size));
        return QImage();
    }
    QSize target = size;
    if (size.width() > kept.width() || size.height() > kept.height()) {
        target = size.scaled(kept, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        reader.setScaledSize(target);
    }
    QImage decoded;
    {
        const AllocationLimit limit(kAllocationLimitMegabytes);
        decoded = m_decode(reader);
    }
    if (decoded.isNull()) {
        why = QStringLiteral("the reply is not an image (%1)").arg(reader.errorString());
        return QImage();
    }
    if (decoded.size() != target) {
        why = QStringLiteral("the picture decoded to %1 pixels, not the %2 checked")
                  .arg(sizeText(decoded.size()), sizeText(target));
        return QImage();
    }
    return decoded;
}
