#pragma once

#include "WalkedPicture.h"

#include <QString>
#include <optional>

// Reads a picture's container before any decoder runs, in the format its first bytes name (PNG,
// JPEG, GIF or BMP; any other is refused): only what the picture needs is kept for the decoder,
// its size must be within the pixel limit, and what would cost a decoder far more than the
// picture (text to inflate, image data past the picture, many scans) is dropped or refused. Each
// refusal says why.
class PictureWalk {
public:
    static std::optional<WalkedPicture> walk(const QByteArray& bytes, int pixelLimit, QString& why);
};
