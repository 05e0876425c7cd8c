#pragma once

#include <QGraphicsEffect>
#include <QPixmap>
#include <QString>
#include <QVariantAnimation>
#include <functional>

// A push transition on a widget: the content it showed last is pushed out while its new content
// slides in, from the bottom or from the left, with ease-in-ease-out timing. Installed by the
// slide-in helpers (SlideIn.h); it stays on the widget afterwards to remember what it last showed.
class PushTransitionEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    enum class From { Bottom, Left };
    using Completion = std::function<void(bool finished)>;

    explicit PushTransitionEffect(QObject* parent = nullptr);

    // Starts a transition under the key, replacing one still running (whose completion hears false).
    void start(const QString& key, From from, double seconds, Completion completion);

    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }
    const QString& key() const { return m_key; }
    From from() const { return m_from; }
    // 0 at the start of the transition, 1 at its end.
    qreal progress() const { return m_progress; }

protected:
    void draw(QPainter* painter) override;

private:
    QVariantAnimation m_animation;
    QString m_key;
    From m_from = From::Bottom;
    qreal m_progress = 1;
    QPixmap m_lastShown; // the widget's content at its last draw
    QPixmap m_before;    // what is pushed out
    Completion m_completion;
};
