#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>
#include <vector>

namespace rlottie {
class Animation;
}

// The frames of one animation rendered at one pixel size. A looping animation shows the same frames
// every cycle, so each frame is rendered once and replayed from here while the kept frames fit the
// byte budget (a budget of 0 keeps none: a frame is then rendered each time it is asked for, except
// the last one asked for). A frame is kept cropped to its visible pixels, so the cache costs what
// the animation covers, not its whole square. Main thread only.
class AnimationFrames {
public:
    struct Frame {
        QImage image;  // the visible pixels; null when the frame shows nothing
        QPoint offset; // where they sit in the full frame, in pixels
        QRect rect() const { return QRect(offset, image.size()); }
    };

    AnimationFrames(std::shared_ptr<rlottie::Animation> animation, QSize size, qsizetype budgetBytes);

    QSize size() const { return m_size; }
    int frameCount() const { return int(m_kept.size()); }

    // The frame of that number (0 <= index < frameCount()), rendered now or replayed.
    const Frame& frame(int index);

    // How many frames were rendered (not replayed) so far.
    int renderedCount() const { return m_rendered; }
    // Bytes of pixels kept.
    qsizetype keptBytes() const { return m_keptBytes; }
    int keptCount() const;

private:
    Frame render(int index);

    std::shared_ptr<rlottie::Animation> m_animation;
    QSize m_size;
    qsizetype m_budget;
    std::vector<std::optional<Frame>> m_kept;
    qsizetype m_keptBytes = 0;
    int m_rendered = 0;
    QImage m_canvas; // the full-size surface frames are rendered into
    int m_lastIndex = -1;
    Frame m_last; // the last frame asked for, when it is not kept
};
