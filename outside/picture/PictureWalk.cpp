/*
 * Hands the bytes to the first format that recognises them, and returns that format's answer and
 * reason as they are. A refusal there is final: the formats after it are not tried.
 */
#include "PictureWalk.h"

#include "BmpWalk.h"
#include "GifFrames.h"
#include "JpegWalk.h"
#include "PngWalk.h"

std::optional<WalkedPicture> PictureWalk::walk(const QByteArray& bytes, int pixelLimit, QString& why) {
    if (PngWalk::recognises(bytes)) {
        return PngWalk::walk(bytes, pixelLimit, why);
    }
    if (JpegWalk::recognises(bytes)) {
        return JpegWalk::walk(bytes, pixelLimit, why);
    }
    if (GifFrames::recognises(bytes)) {
        return GifFrames::walk(bytes, pixelLimit, why);
    }
    if (BmpWalk::recognises(bytes)) {
        return BmpWalk::walk(bytes, pixelLimit, why);
    }
    why = QStringLiteral("the reply is not a picture of a format read as announced (PNG, JPEG, GIF or BMP)");
    return std::nullopt;
}
