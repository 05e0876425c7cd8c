#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class QImageReader;

// A picture from outside, decoded only within bounds: its container is read first (PictureWalk:
// PNG, JPEG, GIF or BMP, only what the picture needs kept, its size within the pixel limit), and
// only what the walk kept is given to the reader of the walked format. It is decoded straight to
// the size it is kept at, while every image reader, nested ones too, may allocate no more than the
// largest allowed picture needs; and what was decoded must be of the size that was checked. Each
// refusal says why. The readers' warnings about one picture make one line (DecoderWarnings, once
// installed). Runs on any one thread at a time (the picture decoder's worker).
class BoundedPicture {
public:
    // Icons are small: a picture wider or higher than this is no icon (a small file can hold one
    // that decodes to hundreds of megabytes).
    static constexpr int kPixelLimit = 1024;
    // What the largest allowed picture needs, in megabytes, at eight bytes a pixel (four channels
    // of sixteen bits, the widest the readers make).
    static constexpr int kAllocationLimitMegabytes = kPixelLimit * kPixelLimit * 8 / (1024 * 1024);

    // How the reader's picture is decoded (QImageReader::read by default).
    using Decode = std::function<QImage(QImageReader& reader)>;

    explicit BoundedPicture(Decode decode = defaultDecode());

    static Decode defaultDecode();

    // The picture in the bytes, scaled down to fit within `kept`; a null image, and why, when it
    // is refused.
    QImage decode(const QByteArray& bytes, const QSize& kept, QString& why) const;

private:
    Decode m_decode;
};
