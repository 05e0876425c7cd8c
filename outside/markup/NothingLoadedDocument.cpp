/*
 * Answers every resource request with the same transparent one-pixel picture, whatever its
 * address.
 */
#include "NothingLoadedDocument.h"

#include <QImage>

QVariant NothingLoadedDocument::nothing() {
    QImage empty(1, 1, QImage::Format_ARGB32);
    // QImage leaves new pixels uninitialised.
    empty.fill(Qt::transparent);
    return empty;
}

QVariant NothingLoadedDocument::loadResource(int /*type*/, const QUrl& /*name*/) {
    return nothing();
}
