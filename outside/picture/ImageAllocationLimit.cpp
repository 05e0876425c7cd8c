/*
 * The constructor notes the limit it finds and lowers it if needed; the destructor writes only if
 * the constructor did.
 */
#include "ImageAllocationLimit.h"

#include <QImageReader>

ImageAllocationLimit::ImageAllocationLimit(int megabytes)
    : m_before(QImageReader::allocationLimit()) {
    // Zero means no limit at all.
    const bool lowEnough = m_before > 0 && m_before <= megabytes;
    // Asked for 8, it leaves 4 or 8 alone and replaces 0 or 256.
    if (!lowEnough) {
        QImageReader::setAllocationLimit(megabytes);
        m_changed = true;
    }
}

ImageAllocationLimit::~ImageAllocationLimit() {
    if (m_changed) {
        QImageReader::setAllocationLimit(m_before);
    }
}
