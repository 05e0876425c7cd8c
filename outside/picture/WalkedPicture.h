#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// A picture whose container was read before any decoder ran: the bytes a decoder is given (only
// what the picture needs), the format they are in, and the size their header announces.
struct WalkedPicture {
    QByteArray bytes;
    QByteArray format;
    QSize size;
};

// Whether a picture of the size its header gives is within the pixel limit; why not, when not.
inline bool withinPixelLimit(qint64 width, qint64 height, int pixelLimit, QString& why) {
    if (width > pixelLimit || height > pixelLimit) {
        why = QStringLiteral("the picture of %1x%2 pixels is larger than %3x%3")
                  .arg(width)
                  .arg(height)
                  .arg(pixelLimit);
        return false;
    }
    return true;
}
