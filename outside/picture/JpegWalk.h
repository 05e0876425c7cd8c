#pragma once

#include "WalkedPicture.h"

#include <QString>
#include <optional>

// Reads a JPEG file's markers before any decoder runs. Only markers a picture of the ordinary
// kinds needs are kept (one frame, baseline, extended or progressive, with its tables and scans,
// and the JFIF and Adobe segments that say how its colours are stored, one of each, the first,
// before the first scan, where a decoder reads them); metadata, comments and further copies are
// dropped unread, and a marker of any other kind is refused. A file of more scans than the limit is
// refused: a progressive picture is made of about ten, and each scan costs its decoder a pass over
// the whole picture.
class JpegWalk {
public:
    static constexpr int kScanLimit = 32;

    static bool recognises(const QByteArray& bytes);
    static std::optional<WalkedPicture> walk(const QByteArray& bytes, int pixelLimit, QString& why);
};
