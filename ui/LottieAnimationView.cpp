#include "LottieAnimationView.h"

#include <QEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>
#include <rlottie.h>

LottieAnimationView::LottieAnimationView(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents); // the host or screen takes the clicks
    connect(&m_frameTimer, &QTimer::timeout, this, [this] {
        if (m_loopMode == LoopMode::PlayOnce && currentFrame() >= totalFrames() - 1) {
            update();
            finishOnce();
            return;
        }
        update();
    });
}

LottieAnimationView::LottieAnimationView(const QString& name, AnimationCache& cache, QWidget* parent)
    : LottieAnimationView(parent) {
    m_name = name;
    m_animation = cache.animation(name);
    if (m_animation) {
        m_frameTimer.setInterval(
            std::max(16, int(std::lround(1000.0 / std::max(1.0, m_animation->frameRate())))));
    }
}

LottieAnimationView::~LottieAnimationView() = default;

void LottieAnimationView::setContentMode(ContentMode mode) {
    m_contentMode = mode;
    m_frameInImage = -1;
    update();
}

int LottieAnimationView::totalFrames() const {
    return m_animation ? int(m_animation->totalFrame()) : 0;
}

qint64 LottieAnimationView::playedMilliseconds() const {
    return m_playedBefore + (m_clock.isValid() ? m_clock.elapsed() : 0);
}

int LottieAnimationView::currentFrame() const {
    const int total = totalFrames();
    if (total <= 0) {
        return 0;
    }
    const auto frame = qint64(std::floor(playedMilliseconds() * m_animation->frameRate() / 1000.0));
    if (m_loopMode == LoopMode::Loop) {
        return int(frame % total);
    }
    return int(std::min<qint64>(frame, total - 1));
}

void LottieAnimationView::play(Completion completion) {
    if (m_playing) {
        stop();
    }
    m_completion = std::move(completion);
    m_playedBefore = 0;
    m_clock.invalidate();
    m_playing = m_animation != nullptr;
    m_frameInImage = -1;
    watchWindow();
    updateRendering();
    update();
}

void LottieAnimationView::stop() {
    const bool wasPlaying = m_playing;
    m_playing = false;
    updateRendering();
    Completion completion = std::exchange(m_completion, nullptr);
    if (wasPlaying && completion) {
        completion(false);
    }
}

void LottieAnimationView::finishOnce() {
    m_playing = false;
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

void LottieAnimationView::updateRendering() {
    const bool render = m_playing && m_animation && isSeen();
    if (render && !m_frameTimer.isActive()) {
        m_clock.start();
        m_frameTimer.start();
    } else if (!render && m_frameTimer.isActive()) {
        m_frameTimer.stop();
        m_playedBefore += m_clock.elapsed(); // the animation's time stands still while unseen
        m_clock.invalidate();
    }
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
    const qreal ratio = devicePixelRatioF();
    QSize target = (QSizeF(size()) * ratio).toSize();
    if (m_contentMode == ContentMode::ScaleAspectFit) {
        size_t w = 0, h = 0;
        m_animation->size(w, h);
        target = QSize(int(w), int(h)).scaled(target, Qt::KeepAspectRatio);
    }
    if (target.isEmpty()) {
        return;
    }
    const int frame = currentFrame();
    if (m_frame.size() != target || m_frameInImage != frame) {
        if (m_frame.size() != target) {
            m_frame = QImage(target, QImage::Format_ARGB32_Premultiplied);
        }
        m_frame.fill(Qt::transparent);
        rlottie::Surface surface(reinterpret_cast<uint32_t*>(m_frame.bits()), size_t(m_frame.width()),
                                 size_t(m_frame.height()), size_t(m_frame.bytesPerLine()));
        m_animation->renderSync(size_t(frame), surface, false);
        m_frameInImage = frame;
        ++m_renderedFrames;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF shown = QSizeF(m_frame.size()) / ratio;
    const QRectF place(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.drawImage(place, m_frame);
}
