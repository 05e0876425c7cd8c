#pragma once

#include "WalkedPicture.h"

#include <QString>
#include <optional>

// Reads a PNG file's chunks before any decoder runs. Only the chunks a picture needs are kept
// (the header, the palette, transparency, colour space, image data, the end); text, profiles and
// chunks of no known kind are dropped unread, so a decoder never inflates them. Of transparency,
// colour space and significant bits, one chunk of each kind is kept, the first, and only where a
// decoder reads it: a decoder ignores the others, each with a warning, and a file of a megabyte
// holds tens of thousands. The image data is inflated here, no further than the declared picture
// needs: data that inflates past it, or ends short of it, is refused. A critical chunk of no known
// kind, and a second palette, are refused.
class PngWalk {
public:
    static bool recognises(const QByteArray& bytes);
    static std::optional<WalkedPicture> walk(const QByteArray& bytes, int pixelLimit, QString& why);

    // The bytes the image data of a picture inflates to: each row of each pass with its filter
    // byte. Bits per pixel is the bit depth times the channels.
    static qint64 imageDataBytes(const QSize& size, int bitsPerPixel, bool interlaced);
};
