#pragma once

#include "AnimationCache.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

// Plays a vector animation of the application bundle by name (through a shared cache of loaded
// animations), scaled to fill its frame or to fit it, once or in an endless loop. It draws only
// frames that someone can see: while it, its window or the window's minimised state hides it, no
// frame is rendered and the animation's time stands still. A missing or unreadable animation shows
// nothing (and writes a debug line). Main thread only.
class LottieAnimationView : public QWidget {
    Q_OBJECT
public:
    enum class LoopMode { PlayOnce, Loop };
    enum class ContentMode { ScaleToFill, ScaleAspectFit };
    // Told whether the animation played to its end (true) or was stopped (false).
    using Completion = std::function<void(bool finished)>;

    // An empty view with no animation.
    explicit LottieAnimationView(QWidget* parent = nullptr);
    // The view of the named animation, taken from (or loaded into) the cache.
    LottieAnimationView(const QString& name, AnimationCache& cache, QWidget* parent = nullptr);
    ~LottieAnimationView() override;

    bool hasAnimation() const { return m_animation != nullptr; }
    const QString& animationName() const { return m_name; }

    LoopMode loopMode() const { return m_loopMode; }
    void setLoopMode(LoopMode mode) { m_loopMode = mode; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // Plays from the start; the completion (optional) hears of its end or of a stop.
    void play(Completion completion = {});
    void stop();
    bool isPlaying() const { return m_playing; }

    // Whether frames are being drawn now (playing and seen).
    bool isRendering() const { return m_frameTimer.isActive(); }
    int renderedFrameCount() const { return m_renderedFrames; }
    // The frame shown for the animation's time so far.
    int currentFrame() const;
    int totalFrames() const;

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

    QString m_name;
    std::shared_ptr<rlottie::Animation> m_animation;
    LoopMode m_loopMode = LoopMode::PlayOnce;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    Completion m_completion;
    bool m_playing = false;

    QTimer m_frameTimer;
    QElapsedTimer m_clock;     // runs only while frames are drawn
    qint64 m_playedBefore = 0; // animation time played before the last pause
    QImage m_frame;
    int m_frameInImage = -1;
    int m_renderedFrames = 0;
    QPointer<QWidget> m_watchedWindow;
    // The window's platform side: an unmapped window (taken off the screen without a minimise the
    // widgets hear of) is no longer exposed, and only this object is told.
    QPointer<QWindow> m_watchedSurface;
};
