#pragma once

#include "WalkedPicture.h"

#include <QString>
#include <optional>

// The frames a GIF file describes, read before any decoder runs. A GIF's announced size is its
// logical screen; a frame may say it is larger, or lie outside it, and its compressed codes may
// give far more pixels than it has. Only the first frame is shown: the file a decoder is given
// holds the screen, its colours, that frame and its transparency, nothing else (no comments, no
// further frames). The frame must lie within the screen, and its codes give no more pixels than
// it has.
class GifFrames {
public:
    static bool recognises(const QByteArray& bytes);
    static std::optional<WalkedPicture> walk(const QByteArray& bytes, int pixelLimit, QString& why);
};
