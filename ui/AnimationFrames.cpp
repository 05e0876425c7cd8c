/*
 * Renders animation frames on one reused canvas, crops each to its visible pixels and keeps it
 * while the byte budget allows. A request is answered from the kept frames first, then from the
 * last frame that did not fit, and only then by rendering. The reference to a frame that is not
 * kept holds only until another such frame replaces it.
 */
#include "AnimationFrames.h"

#include <algorithm>
#include <rlottie.h>

namespace {

// The smallest rectangle holding every pixel that is not fully transparent; empty when there is none.
QRect visiblePixels(const QImage& image) {
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && qAlpha(line[first]) == 0) {
            ++first;
        }
        if (first == image.width()) {
            continue;
        }
        // Needs no bounds check: the scan from the left found a visible pixel in this row, so this
        // one stops there at the latest.
        int last = image.width() - 1;
        while (qAlpha(line[last]) == 0) {
            --last;
        }
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    // Both corners are inclusive, so a single visible pixel at (3, 4) gives a 1 by 1 rectangle.
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

AnimationFrames::AnimationFrames(std::shared_ptr<rlottie::Animation> animation, QSize size,
                                 qsizetype budgetBytes)
    : m_animation(std::move(animation))
    , m_size(size)
    , m_budget(std::max<qsizetype>(0, budgetBytes)) {
    if (m_animation && !m_size.isEmpty()) {
        // Sized once and not changed again, which keeps references to kept frames valid. Without
        // an animation or a size it stays empty, and the frame count is 0.
        m_kept.resize(m_animation->totalFrame());
    }
}

int AnimationFrames::keptCount() const {
    return int(std::count_if(m_kept.begin(), m_kept.end(), [](const auto& f) { return f.has_value(); }));
}

const AnimationFrames::Frame& AnimationFrames::frame(int index) {
    // The inner max keeps the upper bound from falling to -1, below the lower one, when there are
    // no frames.
    index = std::clamp(index, 0, std::max(0, frameCount() - 1));
    if (index < frameCount() && m_kept[size_t(index)]) {
        return *m_kept[size_t(index)];
    }
    if (index == m_lastIndex) {
        return m_last;
    }
    Frame rendered = render(index);
    const qsizetype bytes = rendered.image.sizeInBytes();
    // With a budget of 100 and 60 bytes kept, a 50-byte frame is not kept, but a later 30-byte one
    // is. A blank frame has no image bytes and so always fits.
    if (index < frameCount() && m_keptBytes + bytes <= m_budget) {
        m_keptBytes += bytes;
        m_kept[size_t(index)] = std::move(rendered);
        return *m_kept[size_t(index)];
    }
    m_lastIndex = index;
    m_last = std::move(rendered);
    return m_last;
}

AnimationFrames::Frame AnimationFrames::render(int index) {
    if (!m_animation || m_size.isEmpty()) {
        return {};
    }
    if (m_canvas.size() != m_size) {
        m_canvas = QImage(m_size, QImage::Format_ARGB32_Premultiplied);
    }
    m_canvas.fill(Qt::transparent);
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(m_canvas.bits()), size_t(m_canvas.width()),
                             size_t(m_canvas.height()), size_t(m_canvas.bytesPerLine()));
    m_animation->renderSync(size_t(index), surface, false);
    ++m_rendered;
    const QRect visible = visiblePixels(m_canvas);
    if (visible.isEmpty()) {
        return {};
    }
    // The copy owns its pixels, so the next render can overwrite the canvas.
    return Frame{m_canvas.copy(visible), visible.topLeft()};
}
