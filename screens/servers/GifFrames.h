#pragma once

#include <QByteArray>

// The frames a GIF file describes, read from their descriptors without decoding anything. A GIF's
// announced size is its logical screen; a frame may say it is larger, or lies outside it.
class GifFrames {
public:
    // Every frame the file describes lies within its logical screen, and the screen has a size.
    // A file that ends early, or holds blocks of no known kind, is judged by the frames before.
    static bool fitTheScreen(const QByteArray& gif);
};
