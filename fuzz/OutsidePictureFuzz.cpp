// Pictures from outside, for any bytes: the container is read before any decoder runs, and what
// it keeps decodes within the bounds. What the walk keeps is no larger than what it was given (an
// end marker aside), its size is within the pixel limit, and a decoded picture is of the size the
// walk read. Each input must end within a few seconds and allocate no more than a few hundred
// megabytes: the limits are added to the run's own options, after them, so they hold however the
// target is started.
#include "FuzzSupport.h"
#include "outside/picture/BoundedPicture.h"
#include "outside/picture/DecoderWarnings.h"
#include "outside/picture/PictureWalk.h"

#include <QGuiApplication>

namespace {

// Later options win over the caller's.
void addLimits(int* argc, char*** argv) {
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char timeLimit[] = "-timeout=5";
    static char memoryLimit[] = "-malloc_limit_mb=512";
    arguments.push_back(timeLimit);
    arguments.push_back(memoryLimit);
    arguments.push_back(nullptr);
    *argc = int(arguments.size()) - 1;
    *argv = arguments.data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::start<QGuiApplication>(argc, argv);
    // As in the program: a picture's decoder warnings make one line.
    DecoderWarnings::install();
    addLimits(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const int limit = BoundedPicture::kPixelLimit;
    QString why;
    const std::optional<WalkedPicture> walked = PictureWalk::walk(bytes, limit, why);
    if (walked) {
        FuzzSupport::require(walked->bytes.size() <= bytes.size() + 2,
                             "the walk keeps no more than it was given");
        FuzzSupport::require(walked->size.width() <= limit && walked->size.height() <= limit,
                             "the walked picture is within the pixel limit");
    }
    const QImage image = BoundedPicture().decode(bytes, QSize(limit, limit), why);
    FuzzSupport::require(image.isNull() || walked, "nothing the walk refuses is decoded");
    FuzzSupport::require(image.isNull() || image.size() == walked->size,
                         "a decoded picture is of the size the walk read");
    return 0;
}
