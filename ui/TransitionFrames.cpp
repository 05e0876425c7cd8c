/*
 * Works out the two ends of a slide by arithmetic alone, with no state. For a slide only the sizes
 * of F and T count, so the results are relative to the presenting view's corner. hiddenFrame and
 * shownFrame need the same options and keepOriginalSize to describe one slide.
 */
#include "TransitionFrames.h"

namespace TransitionFrames {

QRectF hiddenFrame(const QRectF& F, const QRectF& T, unsigned options, bool keepOriginalSize) {
    const qreal w = keepOriginalSize ? T.width() : F.width();
    const qreal h = keepOriginalSize ? T.height() : F.height();
    // The first bit set decides, in this order.
    if (options & TransitionOptions::SlideLeft) {
        // With F 800 wide and T 300 wide at its own size, the view starts at x 800, just past the
        // right edge, and shownFrame ends it at 500.
        return QRectF(F.width(), 0, w, F.height());
    }
    if (options & TransitionOptions::SlideRight) {
        return QRectF(-w, 0, w, F.height());
    }
    if (options & TransitionOptions::SlideDown) {
        // In y-up coordinates this is above the top edge, from where the view comes down.
        return QRectF(0, F.height(), F.width(), h);
    }
    if (options & TransitionOptions::SlideUp) {
        return QRectF(0, -h, F.width(), h);
    }
    return F;
}

QRectF shownFrame(const QRectF& F, const QRectF& T, unsigned options, bool keepOriginalSize,
                  const std::optional<QPointF>& origin) {
    QRectF shown = F;
    if (keepOriginalSize) {
        // The first bit set decides, in this order (up before down, unlike the hidden frame).
        if (options & TransitionOptions::SlideLeft) {
            shown = QRectF(F.width() - T.width(), 0, T.width(), F.height());
        } else if (options & TransitionOptions::SlideRight) {
            shown = QRectF(0, 0, T.width(), F.height());
        } else if (options & TransitionOptions::SlideUp) {
            shown = QRectF(0, 0, F.width(), T.height());
        } else if (options & TransitionOptions::SlideDown) {
            shown = QRectF(0, F.height() - T.height(), F.width(), T.height());
        }
    }
    if (origin) {
        // Only the position changes, not the size. The rectangle's "top" is its smaller y, which
        // in y-up is the lower edge.
        shown.moveTopLeft(*origin);
    }
    return shown;
}

QRectF flipped(const QRectF& frame, qreal containerHeight) {
    // In a height of 600, y 400 with height 200 becomes 0, and flipping again gives 400.
    return QRectF(frame.x(), containerHeight - frame.y() - frame.height(), frame.width(), frame.height());
}

} // namespace TransitionFrames
