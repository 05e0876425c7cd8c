#pragma once

#include "AnimationCache.h"
#include "LottieAnimationView.h"

#include <QPointer>
#include <QWidget>

// The area of the big connect button on the quick-connect, dedicated-server, connecting and
// connected screens. It shows one looping animation, chosen by name; a new play replaces the old one
// at once and starts from its beginning. It follows the host's width, not its height. The screens
// that act on it take its clicks (clicked(), one per click) and give it an accessible name
// ("Connect", ...); an assistive technology's press action clicks it too. While something takes
// its clicks it is a button and a stop of the keyboard, whose focus shows as the toolkit's ring
// (FocusRing), a circle around the button's area, under the animation; while nothing does (the
// connecting screen's animation) it is an animation only, neither a stop nor a button.
class TRCConnectButtonView : public QWidget {
    Q_OBJECT
public:
    explicit TRCConnectButtonView(QWidget* parent = nullptr, AnimationCache& cache = AnimationCache::shared(),
                                  Clock& clock = Clock::system());
    ~TRCConnectButtonView() override;

    // The animation view shown now; before the first play an empty one that is not a child yet.
    LottieAnimationView* animView() const { return m_animView; }

    // Plays the named animation in an endless loop, with no completion, at kIdleFrameRate.
    void playAnimation(const QString& name);
    // The same, with a completion that does nothing (the connecting and connected screens).
    void playConnectingAnimation(const QString& name);
    void playConnectedAnimation(const QString& name);

    QSize sizeHint() const override { return QSize(200, 200); }

    // Something takes its clicks: it is a button.
    bool isPressable() const;

    // The frame rate of the looping animation that waits for a click (playAnimation), shown for as
    // long as the window is open: a soft two-second pulse of a ring and a dot whose edges move at
    // most about 3 points between two frames at 15 frames a second, which the eye sees as smooth.
    // Its file holds 30, and every frame shown costs a repaint. The connecting and connected
    // animations move faster and keep their own rate.
    static constexpr double kIdleFrameRate = 15;

signals:
    void clicked();

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A stop of the keyboard exactly while it is a button.
    void followPressable();
    void play(const QString& name, LottieAnimationView::Completion completion, double frameRateLimit);

    AnimationCache& m_cache;
    Clock& m_clock;
    QPointer<LottieAnimationView> m_animView;
    bool m_pressed = false;
};
