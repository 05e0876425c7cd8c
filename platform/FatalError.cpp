/*
 * Prints and flushes the message, then ends through exit(), which still runs atexit handlers.
 */
#include "FatalError.h"

#include <cstdio>
#include <cstdlib>

void fatalError(const QString& message) {
    std::fprintf(stderr, "Fatal error: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::exit(70); // EX_SOFTWARE
}
