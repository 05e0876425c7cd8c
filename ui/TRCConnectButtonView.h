#pragma once

#include "AnimationCache.h"
#include "LottieAnimationView.h"

#include <QPointer>
#include <QWidget>

// The area of the big connect button on the quick-connect, dedicated-server, connecting and
// connected screens. It shows one looping animation, chosen by name; a new play replaces the old one
// at once and starts from its beginning. It follows the host's width, not its height. The screens
// take its clicks (clicked(), one per click) and give it an accessible name ("Connect", ...); an
// assistive technology's press action clicks it too.
class TRCConnectButtonView : public QWidget {
    Q_OBJECT
public:
    explicit TRCConnectButtonView(QWidget* parent = nullptr,
                                  AnimationCache& cache = AnimationCache::shared());
    ~TRCConnectButtonView() override;

    // The animation view shown now; before the first play an empty one that is not a child yet.
    LottieAnimationView* animView() const { return m_animView; }

    // Plays the named animation in an endless loop, with no completion.
    void playAnimation(const QString& name);
    // The same, with a completion that does nothing (the connecting and connected screens).
    void playConnectingAnimation(const QString& name);
    void playConnectedAnimation(const QString& name);

    QSize sizeHint() const override { return QSize(200, 200); }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void play(const QString& name, LottieAnimationView::Completion completion);

    AnimationCache& m_cache;
    QPointer<LottieAnimationView> m_animView;
    bool m_pressed = false;
};
