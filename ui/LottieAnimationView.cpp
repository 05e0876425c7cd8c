/*
 * Drives a vector animation from a clock rather than a frame counter: the time played so far
 * decides the frame, so a late wake-up skips frames instead of slowing the motion. play(), stop()
 * and the show, resize, window and expose events all end in updateRendering(), which starts or
 * pauses the chain of wake-ups. While it runs, scheduleNextFrame() and nextFrame() call each other
 * in turn, and nextFrame() repaints when the frame changed. Painting and stepping share
 * m_shownFrame, m_shownRect and the frame set that shownFrames() makes on demand.
 */
#include "LottieAnimationView.h"

#include <QEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>
#include <rlottie.h>

LottieAnimationView::LottieAnimationView(QWidget* parent, Clock& clock)
    : QWidget(parent)
    , m_clock(clock) {
    setAttribute(Qt::WA_TransparentForMouseEvents); // the host or screen takes the clicks
}

LottieAnimationView::LottieAnimationView(const QString& name, AnimationCache& cache, QWidget* parent,
                                         Clock& clock)
    : LottieAnimationView(parent, clock) {
    m_name = name;
    m_animation = cache.animation(name);
}

LottieAnimationView::~LottieAnimationView() = default;

// The mode decides the size frames are rendered at, so the set is dropped and the next paint makes
// another. Dropping it also clears m_shownRect, hence the update of the whole view.
void LottieAnimationView::setContentMode(ContentMode mode) {
    m_contentMode = mode;
    releaseFrames();
    update();
}

int LottieAnimationView::totalFrames() const {
    return m_animation ? int(m_animation->totalFrame()) : 0;
}

// Adds the stretch since the last resume to what earlier stretches left: 400 ms before a pause and
// 250 ms since give 650. While paused m_resumedAt is invalid and only the first part counts.
qint64 LottieAnimationView::playedMilliseconds() const {
    const qint64 running = m_resumedAt.isValid() ? m_resumedAt.msecsTo(m_clock.now()) : 0;
    return m_playedBefore + std::max<qint64>(0, running); // a clock set back does not run time back
}

void LottieAnimationView::setFrameRateLimit(double framesPerSecond) {
    m_frameRateLimit = std::max(0.0, framesPerSecond);
}

int LottieAnimationView::frameStep() const {
    // Whole frames of the file, so that every step shows the same stretch of motion.
    const double rate = m_animation ? m_animation->frameRate() : 0;
    if (m_frameRateLimit <= 0 || rate <= m_frameRateLimit) {
        return 1;
    }
    // Rounded up, so the limit is not exceeded: 60 frames a second under a limit of 25 give 2.4,
    // so a step of 3 and 20 shown a second. The small subtraction keeps a quotient a hair above a
    // whole number from costing an extra step.
    return int(std::ceil(rate / m_frameRateLimit - 1e-9));
}

int LottieAnimationView::currentFrame() const {
    const int total = totalFrames();
    if (total <= 0) {
        return 0;
    }
    const auto frame = qint64(std::floor(playedMilliseconds() * m_animation->frameRate() / 1000.0));
    if (m_loopMode == LoopMode::Loop) {
        const int inLoop = int(frame % total);
        // With 60 frames at 30 a second, 2500 ms is frame 75, which is 15 within the loop; a step
        // of 2 shows 14.
        return inLoop - inLoop % frameStep();
    }
    // The last frame is returned even when it is no multiple of the step, since nextFrame() ends a
    // single play on reaching it.
    if (frame >= total - 1) {
        return total - 1; // a single play ends on its last frame
    }
    return int(frame - frame % frameStep());
}

void LottieAnimationView::play(Completion completion) {
    if (m_playing) {
        // The earlier play's completion hears false before the new one is stored over it.
        stop();
    }
    m_completion = std::move(completion);
    m_playedBefore = 0;
    m_resumedAt = QDateTime();
    m_playing = m_animation != nullptr;
    m_shownFrame = -1;
    watchWindow();
    updateRendering();
    update();
}

void LottieAnimationView::stop() {
    const bool wasPlaying = m_playing;
    m_playing = false;
    updateRendering();
    // Taken out of the member before it is called, so a completion that calls play() again does
    // not have its new completion cleared here.
    Completion completion = std::exchange(m_completion, nullptr);
    if (wasPlaying && completion) {
        completion(false);
    }
}

void LottieAnimationView::finishOnce() {
    m_playing = false;
    // Lets the rendered frames go but leaves m_shownFrame alone, so a later paint renders the last
    // frame again.
    updateRendering();
    Completion completion = std::exchange(m_completion, nullptr);
    if (completion) {
        completion(true);
    }
}

bool LottieAnimationView::isSeen() const {
    if (!isVisible() || size().isEmpty()) {
        return false;
    }
    const QWidget* top = window();
    if (top->windowState() & Qt::WindowMinimized) {
        return false;
    }
    const QWindow* surface = top->windowHandle();
    return !surface || surface->isExposed();
}

// Acts only on a change between drawn and not drawn, so callers may call it after any event
// without restarting the clock or scheduling twice.
void LottieAnimationView::updateRendering() {
    const bool render = m_playing && m_animation && isSeen();
    if (render && !m_rendering) {
        m_rendering = true;
        m_resumedAt = m_clock.now();
        scheduleNextFrame();
    } else if (!render && m_rendering) {
        m_rendering = false;
        ++m_wakeGeneration;
        // Must come before m_resumedAt is cleared, as playedMilliseconds() reads it; the other way
        // round the stretch just played would be lost.
        m_playedBefore = playedMilliseconds(); // the animation's time stands still while unseen
        m_resumedAt = QDateTime();
        releaseFrames(); // kept frames save nothing while no one sees them
    }
}

void LottieAnimationView::scheduleNextFrame() {
    // Wake when the next frame to show begins (of the animation's own rate, or every step-th of them
    // under a limit), not on a fixed interval: every wake-up then has a new frame to show, and none is
    // late.
    const double rate = std::max(1.0, m_animation->frameRate());
    const qint64 played = playedMilliseconds();
    const int step = frameStep();
    // At 30 frames a second and 50 ms played, frame 1 is showing, so next is 2 with a step of 1
    // and 3 with a step of 3.
    qint64 next = (qint64(std::floor(played * rate / 1000.0)) / step + 1) * step;
    if (m_loopMode == LoopMode::Loop && totalFrames() > 0) {
        // A loop starts again on its first frame, wherever the step would fall.
        const qint64 loopEnd =
            (qint64(std::floor(played * rate / 1000.0)) / totalFrames() + 1) * totalFrames();
        // With 10 frames and a step of 4, the step after frame 8 would be 12; the loop's end at 10
        // comes first.
        next = std::min(next, loopEnd);
    }
    // Rounded up so that the frame has begun on waking: frame 2 at 30 a second starts at 66.7 ms
    // and is due at 67. Waking at 66 would still find frame 1.
    const auto due = qint64(std::ceil(next * 1000.0 / rate));
    const quint64 generation = ++m_wakeGeneration;
    m_clock.after(int(std::max<qint64>(1, due - played)), this, [this, generation] {
        if (generation == m_wakeGeneration && m_rendering) {
            nextFrame();
        }
    });
}

void LottieAnimationView::nextFrame() {
    const QDateTime now = m_clock.now();
    if (now < m_resumedAt) { // the clock was set back: go on from the time played so far
        m_playedBefore = playedMilliseconds();
        m_resumedAt = now;
    }
    const int frame = currentFrame();
    if (frame != m_shownFrame) {
        // Repaint only what the old and the new frame cover.
        QRect dirty = m_shownRect;
        m_shownFrame = frame;
        m_shownRect = QRect();
        if (AnimationFrames* frames = shownFrames()) {
            m_shownRect = frameRectInView(frames->frame(frame)).toAlignedRect();
            dirty |= m_shownRect;
        }
        if (!dirty.isEmpty()) {
            repaint(dirty);
        }
    }
    // Checked after the repaint, so the last frame has been painted before the completion runs.
    // Returning leaves any wake-up to a play() the completion may have started.
    if (m_loopMode == LoopMode::PlayOnce && frame >= totalFrames() - 1) {
        finishOnce();
        return;
    }
    scheduleNextFrame();
}

AnimationFrames* LottieAnimationView::shownFrames() {
    if (!m_animation) {
        return nullptr;
    }
    const qreal ratio = devicePixelRatioF();
    // In device pixels: a 100 by 50 view at ratio 2 gives 200 by 100, and a square animation
    // fitted into that is rendered at 100 by 100.
    QSize target = (QSizeF(size()) * ratio).toSize();
    if (m_contentMode == ContentMode::ScaleAspectFit) {
        size_t w = 0, h = 0;
        m_animation->size(w, h);
        target = QSize(int(w), int(h)).scaled(target, Qt::KeepAspectRatio);
    }
    if (target.isEmpty()) {
        return nullptr;
    }
    if (!m_frames || m_frames->size() != target) {
        releaseFrames();
        // A loop shows its frames again and again; a single play shows each once, so keeps none.
        const qsizetype budget = m_loopMode == LoopMode::Loop ? kLoopFramesBudget : 0;
        m_frames = std::make_unique<AnimationFrames>(m_animation, target, budget);
    }
    return m_frames.get();
}

void LottieAnimationView::releaseFrames() {
    if (m_frames) {
        // Counted before the set goes, so that renderedFrameCount() does not fall back when frames
        // are made anew.
        m_renderedBefore += m_frames->renderedCount();
        m_frames.reset();
    }
    m_shownRect = QRect();
}

// Centres the full frame in view coordinates, using the size of the current set; shownFrames() has
// to come first.
QPoint LottieAnimationView::framePosition() const {
    const QSize shown = (m_frames ? QSizeF(m_frames->size()) / devicePixelRatioF() : QSizeF()).toSize();
    return QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2);
}

QRectF LottieAnimationView::frameRectInView(const AnimationFrames::Frame& frame) const {
    if (frame.image.isNull()) {
        return {};
    }
    const qreal ratio = devicePixelRatioF();
    // The image may be only a part of the full frame, so its offset is scaled from device pixels
    // along with its size.
    const QRectF inFrame(QPointF(frame.offset) / ratio, QSizeF(frame.image.size()) / ratio);
    return inFrame.translated(framePosition());
}

void LottieAnimationView::watchWindow() {
    QWidget* top = window();
    if (top == this) {
        return;
    }
    if (top != m_watchedWindow) {
        if (m_watchedWindow) {
            m_watchedWindow->removeEventFilter(this);
        }
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
    // Compared apart from the widget, since the same top-level widget can gain a platform window
    // later.
    QWindow* surface = top->windowHandle();
    if (surface != m_watchedSurface) {
        if (m_watchedSurface) {
            m_watchedSurface->removeEventFilter(this);
        }
        m_watchedSurface = surface;
        if (surface) {
            surface->installEventFilter(this);
        }
    }
}

void LottieAnimationView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    watchWindow();
    updateRendering();
}

void LottieAnimationView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateRendering();
}

bool LottieAnimationView::event(QEvent* event) {
    // The base class handles the event first. A resize matters here because an empty view counts
    // as unseen.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange) {
        watchWindow();
        updateRendering();
    } else if (event->type() == QEvent::Resize) {
        updateRendering();
    }
    return handled;
}

bool LottieAnimationView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watchedWindow && (event->type() == QEvent::WindowStateChange ||
                                       event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        watchWindow(); // the platform window exists from the first show on
        updateRendering();
    } else if (watched == m_watchedSurface && event->type() == QEvent::Expose) {
        updateRendering();
    }
    return QWidget::eventFilter(watched, event);
}

void LottieAnimationView::paintEvent(QPaintEvent*) {
    if (!m_animation || !isSeen()) {
        return;
    }
    AnimationFrames* frames = shownFrames();
    if (!frames) {
        return;
    }
    // Reached when a paint comes before the first nextFrame(); storing the frame here spares that
    // step a second repaint of the same one.
    if (m_shownFrame < 0) {
        m_shownFrame = currentFrame();
    }
    const AnimationFrames::Frame& frame = frames->frame(m_shownFrame);
    const QRectF place = frameRectInView(frame);
    m_shownRect = place.toAlignedRect();
    if (frame.image.isNull()) {
        return;
    }
    // Pixel for pixel: the frame was rendered at the size shown.
    QPainter painter(this);
    painter.drawImage(place, frame.image);
}
