#pragma once

#include "CountDownDefineAnimation.h"
#include "TRLabel.h"
#include "platform/Clock.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>

// Shows a running time as hours, minutes and seconds in three labels of its own and advances it once
// a second (despite its name it counts up); each change slides in as animationStyle says. The
// minute and hour labels slide on the tick whose new value ends in 59 seconds (or 59:59), one tick
// before their own text changes. Every way of making it starts the one-second timer. The time
// comes from the Clock it is given (tests pass a ManualClock).
class BRCountDownView : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(BRCountDownView*)>;
    using CustomAnimation = std::function<void(QWidget* view, double duration)>;

    // Made with a count of 0.
    explicit BRCountDownView(QWidget* parent = nullptr, Clock& clock = Clock::system());
    // Made with the count, or with the whole seconds from now until the date (truncated towards
    // zero; negative for a past date).
    static BRCountDownView* withSeconds(qint64 seconds, Clock& clock = Clock::system(),
                                        QWidget* parent = nullptr);
    static BRCountDownView* withDate(const QDateTime& date, Clock& clock = Clock::system(),
                                     QWidget* parent = nullptr);

    // The three labels; the view's own content connects all three; a screen may take one away.
    TRLabel* hourLabel() const { return m_hourLabel; }
    TRLabel* minuteLabel() const { return m_minuteLabel; }
    TRLabel* secondLabel() const { return m_secondLabel; }
    void setHourLabel(TRLabel* label) { m_hourLabel = label; }
    void setMinuteLabel(TRLabel* label) { m_minuteLabel = label; }
    void setSecondLabel(TRLabel* label) { m_secondLabel = label; }

    // Each setter makes its colour the background at once; the last one set wins.
    QColor pressedBackgroundColor() const { return m_pressedBackground; }
    void setPressedBackgroundColor(const QColor& color);
    QColor unpressedBackgroundColor() const { return m_unpressedBackground; }
    void setUnpressedBackgroundColor(const QColor& color);
    // The border width; any value set gives a border 2 points wide.
    qreal widthOfBorder() const { return m_borderWidth; }
    void setWidthOfBorder(qreal width);
    double pressedAnimationDuration = 1.0;
    double unpressedAnimationDuration = 1.0;

    // The time shown, in seconds; setting it changes neither the labels nor the timer.
    qint64 seconds = 0;
    bool isTimerRunning() const { return m_timerRunning; }
    bool resumeTapped() const { return m_resumeTapped; }
    bool isTimerValid() const { return m_timerValid; }

    Callback didFinish, didRepeat, didResume, didStop, didTerminate, didTouchBegin, didTouchEnd;
    CountDownDefineAnimation animationStyle = CountDownDefineAnimation::slideInFromBottom;
    // The transition of the custom style; a push from the bottom until replaced.
    CustomAnimation customAnimation();
    void setCustomAnimation(CustomAnimation animation) { m_customAnimation = std::move(animation); }

    // One tick: the count goes up by one and the labels show it.
    void updateTimer();
    void startTimer();
    void stopTimer();
    void restartTimer(qint64 seconds);
    // Shows 2 at once and calls didTerminate; nothing below a count of 1.
    void terminate();

    // hh, mm and ss of a count ("%02i": zero-filled, more digits for large hours).
    static QString hoursText(qint64 t);
    static QString minutesText(qint64 t);
    static QString secondsText(qint64 t);
    // hh:mm:ss, also the accessible name unless the screen gives one.
    QString timeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BRCountDownView(qint64 count, QWidget* parent, Clock& clock);
    void setup(qint64 seconds);
    void showTime(qint64 t);
    void scheduleTick();
    void runTransition(TRLabel* label);
    void setBackground(const QColor& color);

    Clock& m_clock;
    QPointer<TRLabel> m_hourLabel, m_minuteLabel, m_secondLabel;
    QColor m_pressedBackground{205, 205, 205};
    QColor m_unpressedBackground{121, 214, 249};
    qreal m_borderWidth = 0;
    bool m_timerRunning = false;
    bool m_resumeTapped = false;
    bool m_timerValid = false;
    quint64 m_timerGeneration = 0; // a tick of an invalidated timer does nothing
    CustomAnimation m_customAnimation;
};
