#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>

// View-controller transition option bits: a crossfade and the slide directions. Forward and backward
// hold the left and right bits and slide like them, whatever the layout direction.
namespace TransitionOptions {
enum : unsigned {
    None = 0,
    Crossfade = 0x1,
    SlideUp = 0x10,
    SlideDown = 0x20,
    SlideLeft = 0x40,
    SlideRight = 0x80,
    SlideForward = 0x140,
    SlideBackward = 0x180,
};
} // namespace TransitionOptions

// Where a presented view starts (hidden) and ends (shown) when it slides over the presenting view.
// F is the presenting view's frame, T the presented view's, both in y-up coordinates (origin at the
// bottom left, as the frames of the presentations are worked out); the results are y-up too.
// flipped() turns a y-up frame into a Qt one (y grows downward) within a container of that height.
namespace TransitionFrames {

QRectF hiddenFrame(const QRectF& F, const QRectF& T, unsigned options, bool keepOriginalSize);
QRectF shownFrame(const QRectF& F, const QRectF& T, unsigned options, bool keepOriginalSize,
                  const std::optional<QPointF>& origin);

// y_qt = H - y - h, the one conversion between the two coordinate systems (it is its own inverse).
QRectF flipped(const QRectF& frame, qreal containerHeight);

} // namespace TransitionFrames
