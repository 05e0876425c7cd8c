#pragma once

#include "AnimationCache.h"
#include "AnimationFrames.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

// Plays a vector animation of the application bundle by name (through a shared cache of loaded
// animations), scaled to fill its frame or to fit it, once or in an endless loop. It draws only
// frames that someone can see: while it, its window or the window's minimised state hides it, no
// frame is rendered and the animation's time stands still. It wakes once per frame of the
// animation's own frame rate, repaints only when the frame changed and only the rectangle the old and
// new frames cover; a looping animation renders each frame once at the size shown and replays it
// (AnimationFrames, within kLoopFramesBudget). Time comes from the Clock it is given. A missing or
// unreadable animation shows nothing (and writes a debug line). Main thread only.
class LottieAnimationView : public QWidget {
    Q_OBJECT
public:
    enum class LoopMode { PlayOnce, Loop };
    enum class ContentMode { ScaleToFill, ScaleAspectFit };
    // Told whether the animation played to its end (true) or was stopped (false).
    using Completion = std::function<void(bool finished)>;

    // An empty view with no animation.
    explicit LottieAnimationView(QWidget* parent = nullptr, Clock& clock = Clock::system());
    // The view of the named animation, taken from (or loaded into) the cache.
    LottieAnimationView(const QString& name, AnimationCache& cache, QWidget* parent = nullptr,
                        Clock& clock = Clock::system());
    ~LottieAnimationView() override;

    bool hasAnimation() const { return m_animation != nullptr; }
    const QString& animationName() const { return m_name; }

    LoopMode loopMode() const { return m_loopMode; }
    void setLoopMode(LoopMode mode) { m_loopMode = mode; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // At most this many frames a second (0: the animation's own rate). Slow motion needs fewer frames
    // than the file holds for the eye to see it move smoothly; each one shown costs a repaint.
    void setFrameRateLimit(double framesPerSecond);
    double frameRateLimit() const { return m_frameRateLimit; }

    // Plays from the start; the completion (optional) hears of its end or of a stop.
    void play(Completion completion = {});
    void stop();
    bool isPlaying() const { return m_playing; }

    // Whether frames are being drawn now (playing and seen).
    bool isRendering() const { return m_rendering; }
    // Frames rendered from the vector animation (not replayed from the kept frames).
    int renderedFrameCount() const { return m_renderedBefore + (m_frames ? m_frames->renderedCount() : 0); }
    // Bytes of rendered frames kept for replay (none while unseen).
    qsizetype keptFrameBytes() const { return m_frames ? m_frames->keptBytes() : 0; }
    // The frame shown for the animation's time so far.
    int currentFrame() const;
    int totalFrames() const;

    // What a looping animation may keep of its rendered frames: the connect button's loop keeps about
    // 5 MB at the size the screens show it; a larger loop keeps what fits and renders the rest.
    static constexpr qsizetype kLoopFramesBudget = 8 * 1024 * 1024;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isSeen() const;
    void updateRendering();
    void watchWindow();
    void finishOnce();
    qint64 playedMilliseconds() const;
    int frameStep() const; // frames of the file from one shown frame to the next
    void scheduleNextFrame();
    void nextFrame();
    // The frames at the size now shown (made anew when the size changed); none when nothing shows.
    AnimationFrames* shownFrames();
    // Where the full frame sits in the view, in the view's coordinates.
    QPoint framePosition() const;
    QRectF frameRectInView(const AnimationFrames::Frame& frame) const;
    void releaseFrames();

    Clock& m_clock;
    QString m_name;
    std::shared_ptr<rlottie::Animation> m_animation;
    LoopMode m_loopMode = LoopMode::PlayOnce;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    Completion m_completion;
    bool m_playing = false;
    double m_frameRateLimit = 0;

    bool m_rendering = false;
    quint64 m_wakeGeneration = 0; // a wake-up scheduled under an older one is void
    QDateTime m_resumedAt;        // valid only while frames are drawn
    qint64 m_playedBefore = 0;    // animation time played before the last pause
    std::unique_ptr<AnimationFrames> m_frames;
    int m_renderedBefore = 0; // renders of frame sets let go
    int m_shownFrame = -1;    // the frame painted (or about to be); -1 before the first
    QRect m_shownRect;        // where its visible pixels are, in the view
    QPointer<QWidget> m_watchedWindow;
    // The window's platform side: an unmapped window (taken off the screen without a minimise the
    // widgets hear of) is no longer exposed, and only this object is told.
    QPointer<QWindow> m_watchedSurface;
};
