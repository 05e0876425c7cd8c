/*
 * Decodes a picture only after a walk over its bytes has accepted it, and holds the reader to what
 * the walk found. The size is compared twice, before decoding with the walked size and afterwards
 * with the size asked for; a mismatch or a failed decode gives a null image and a reason.
 */
#include "BoundedPicture.h"

#include "DecoderWarnings.h"
#include "ImageAllocationLimit.h"
#include "PictureWalk.h"

#include <QBuffer>
#include <QImageReader>

namespace {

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
    // The readers warn from the size on; their warnings make one line for the picture.
    const DecoderWarnings::Picture warnings;
    QString walkWhy;
    const std::optional<WalkedPicture> walked = PictureWalk::walk(bytes, kPixelLimit, walkWhy);
    if (!walked) {
        why = QStringLiteral("the picture is refused before decoding: %1").arg(walkWhy);
        return QImage();
    }
    QBuffer device;
    device.setData(walked->bytes);
    device.open(QIODevice::ReadOnly);
    // The reader of the format that was walked, never one another reader's sniffing picks.
    QImageReader reader(&device, walked->format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size != walked->size) {
        why = QStringLiteral("the picture's reader announces %1 pixels, not the %2 its container gives")
                  .arg(sizeText(size), sizeText(walked->size));
        return QImage();
    }
    QSize target = size;
    // A picture that already fits keeps its own size and is never enlarged.
    if (size.width() > kept.width() || size.height() > kept.height()) {
        // Scaling in proportion can round a side down to zero: 4000x10 kept within 100x100 becomes
        // 100x0, which is raised to 100x1.
        target = size.scaled(kept, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        reader.setScaledSize(target);
    }
    QImage decoded;
    {
        const ImageAllocationLimit limit(kAllocationLimitMegabytes);
        decoded = m_decode(reader);
    }
    if (decoded.isNull()) {
        why = QStringLiteral("the reply is not an image (%1)").arg(reader.errorString());
        return QImage();
    }
    // The decode function is supplied from outside and might not honour the scaled size, so the
    // result is measured.
    if (decoded.size() != target) {
        why = QStringLiteral("the picture decoded to %1 pixels, not the %2 checked")
                  .arg(sizeText(decoded.size()), sizeText(target));
        return QImage();
    }
    return decoded;
}
