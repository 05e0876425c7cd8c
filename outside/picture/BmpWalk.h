#pragma once

#include "WalkedPicture.h"

#include <QString>
#include <optional>

// Reads a BMP file's headers before any decoder runs: a header of a known size, one plane, a bit
// depth and a compression a decoder of pixels reads (uncompressed, run-length or bit fields; never
// an embedded JPEG or PNG), and a size within the limit. An uncompressed picture's rows must be in
// the file; what follows them is cut off.
class BmpWalk {
public:
    static bool recognises(const QByteArray& bytes);
    static std::optional<WalkedPicture> walk(const QByteArray& bytes, int pixelLimit, QString& why);
};
