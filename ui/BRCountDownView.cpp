/*
 * Counts seconds upward and shows them in three labels, split into hours, minutes and seconds.
 * Each tick is a single Clock callback that calls updateTimer and then queues its successor, so
 * the timer is a chain of one-shot calls. m_timerValid says whether ticks may act, and
 * m_timerGeneration marks the one chain that may. Stopping or restarting raises the generation,
 * which turns a callback still queued into a no-op. The didResume, didStop, didRepeat and
 * didTerminate callbacks run last in their methods, after the state is settled.
 */
#include "BRCountDownView.h"

#include "SlideIn.h"
#include "TRLabel.h"
#include "UiAccessibility.h"

#include <QHBoxLayout>
#include <QPainter>
#include <limits>

namespace {

QString twoDigits(qint64 value) {
    return QString::asprintf("%02lld", static_cast<long long>(value));
}

} // namespace

BRCountDownView::BRCountDownView(QWidget* parent, Clock& clock)
    : BRCountDownView(0, parent, clock) {}

BRCountDownView::BRCountDownView(qint64 count, QWidget* parent, Clock& clock)
    : QWidget(parent)
    , m_clock(clock) {
    UiAccessibility::install();
    setup(count);
}

BRCountDownView* BRCountDownView::withSeconds(qint64 seconds, Clock& clock, QWidget* parent) {
    return new BRCountDownView(seconds, parent, clock);
}

BRCountDownView* BRCountDownView::withDate(const QDateTime& date, Clock& clock, QWidget* parent) {
    // Whole seconds, truncated towards zero.
    return withSeconds(clock.now().msecsTo(date) / 1000, clock, parent);
}

void BRCountDownView::setup(qint64 count) {
    if (!m_hourLabel) {
        // The view's content: hh : mm : ss.
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->setSpacing(2);
        auto makeLabel = [this, layout](const QString& name) {
            auto* label = new TRLabel(this);
            label->setObjectName(name);
            label->setAlignment(Qt::AlignCenter);
            QFont digits = label->font();
            digits.setPointSize(18);
            digits.setStyleHint(QFont::Monospace);
            label->setFont(digits);
            layout->addWidget(label);
            return label;
        };
        m_hourLabel = makeLabel(QStringLiteral("hourLabel"));
        makeLabel(QString())->setText(QStringLiteral(":"));
        m_minuteLabel = makeLabel(QStringLiteral("minuteLabel"));
        makeLabel(QString())->setText(QStringLiteral(":"));
        m_secondLabel = makeLabel(QStringLiteral("secondLabel"));
    }
    showTime(count);
    // Sized after showTime, because the hint depends on the label texts.
    resize(sizeHint());
    // Started here rather than through startTimer, so m_resumeTapped stays false and didResume is
    // not called.
    if (!m_timerRunning) {
        m_timerValid = true;
        m_timerRunning = true;
        scheduleTick();
    }
}

QString BRCountDownView::hoursText(qint64 t) {
    return twoDigits(t / 3600);
}

// Whole minutes less those already counted as hours: 3725 gives 62 - 60 = 2. Division truncates
// towards zero, so -3725 gives -2.
QString BRCountDownView::minutesText(qint64 t) {
    return twoDigits(t / 60 - (t / 3600) * 60);
}

QString BRCountDownView::secondsText(qint64 t) {
    return twoDigits(t % 60);
}

QString BRCountDownView::timeText() const {
    return hoursText(seconds) + QLatin1Char(':') + minutesText(seconds) + QLatin1Char(':') +
           secondsText(seconds);
}

void BRCountDownView::showTime(qint64 t) {
    seconds = t;
    // The labels are QPointers, null once a label is deleted or taken away, so each is checked on
    // its own. The count is stored either way.
    if (m_hourLabel) {
        m_hourLabel->setText(hoursText(t));
    }
    if (m_minuteLabel) {
        m_minuteLabel->setText(minutesText(t));
    }
    if (m_secondLabel) {
        m_secondLabel->setText(secondsText(t));
    }
}

void BRCountDownView::scheduleTick() {
    // Raising the generation makes any earlier queued tick stale, so a second call replaces the
    // chain instead of doubling the speed.
    const quint64 generation = ++m_timerGeneration;
    m_clock.after(1000, this, [this, generation] {
        if (!m_timerValid || generation != m_timerGeneration) {
            return;
        }
        updateTimer();
        // Checked again because a custom animation run by updateTimer may stop or restart the
        // timer. A stopped timer then queues nothing, and a restarted one keeps the tick it has
        // just queued.
        if (m_timerValid && generation == m_timerGeneration) {
            scheduleTick();
        }
    });
}

void BRCountDownView::updateTimer() {
    // At the largest value the count stays put, since one more increment would overflow a signed
    // integer, which is undefined.
    if (seconds == std::numeric_limits<qint64>::max()) {
        return;
    }
    ++seconds;
    const qint64 t = seconds;
    const QString hh = hoursText(t), mm = minutesText(t), ss = secondsText(t);
    const QString fiftyNine = QStringLiteral("59");
    if (m_hourLabel) {
        m_hourLabel->setText(hh);
        if (mm == fiftyNine && ss == fiftyNine) {
            runTransition(m_hourLabel);
        }
    }
    if (m_minuteLabel) {
        m_minuteLabel->setText(mm);
        if (ss == fiftyNine) {
            runTransition(m_minuteLabel);
        }
    }
    // The remainder takes the sign of the count: -4 % 60 is -4, so below zero the seconds label is
    // rewritten at multiples of 60 only.
    if (m_secondLabel && t % 60 >= 0) {
        m_secondLabel->setText(ss);
        runTransition(m_secondLabel);
    }
}

BRCountDownView::CustomAnimation BRCountDownView::customAnimation() {
    // Filled in on first use, so setting an empty function brings the default back.
    if (!m_customAnimation) {
        m_customAnimation = [](QWidget* view, double duration) {
            SlideIn::slideInFromBottom(view, duration);
        };
    }
    return m_customAnimation;
}

void BRCountDownView::runTransition(TRLabel* label) {
    switch (animationStyle) {
    case CountDownDefineAnimation::slideInFromBottom:
        SlideIn::slideInFromBottom(label, 1.0);
        break;
    case CountDownDefineAnimation::slideInFromLeft:
        SlideIn::slideInFromLeft(label, 1.0);
        break;
    case CountDownDefineAnimation::custom:
        // This calls a returned copy, so an animation that replaces itself through
        // setCustomAnimation does not destroy the function being run.
        customAnimation()(label, 1.0);
        break;
    }
}

// Goes on from the present count, with the first tick a full second away. Does nothing while the
// timer is valid, so didResume is not repeated.
void BRCountDownView::startTimer() {
    if (m_timerValid) {
        return;
    }
    m_timerValid = true;
    scheduleTick();
    m_timerRunning = true;
    m_resumeTapped = true;
    if (didResume) {
        didResume(this);
    }
}

void BRCountDownView::stopTimer() {
    if (!m_timerValid) {
        return;
    }
    m_timerValid = false;
    ++m_timerGeneration;
    m_timerRunning = false;
    m_resumeTapped = false;
    if (didStop) {
        didStop(this);
    }
}

void BRCountDownView::restartTimer(qint64 count) {
    m_timerValid = false;
    ++m_timerGeneration;
    m_timerRunning = false;
    m_resumeTapped = true;
    // The labels keep their old text until the first tick: restarting at 10 shows 11 a second
    // later.
    seconds = count;
    m_timerValid = true;
    scheduleTick();
    m_timerRunning = true;
    if (didRepeat) {
        didRepeat(this);
    }
}

void BRCountDownView::terminate() {
    if (seconds < 1) {
        return;
    }
    // A stopped timer is started first, so didResume comes before didTerminate, and ticking goes
    // on afterwards.
    startTimer();
    seconds = 1;
    updateTimer();
    if (didTerminate) {
        didTerminate(this);
    }
}

void BRCountDownView::setBackground(const QColor& color) {
    QPalette background = palette();
    background.setColor(QPalette::Window, color);
    setPalette(background);
    // Without this a child widget does not paint its own Window colour.
    setAutoFillBackground(true);
}

void BRCountDownView::setPressedBackgroundColor(const QColor& color) {
    m_pressedBackground = color;
    setBackground(color);
}

void BRCountDownView::setUnpressedBackgroundColor(const QColor& color) {
    m_unpressedBackground = color;
    setBackground(color);
}

void BRCountDownView::setWidthOfBorder(qreal) {
    m_borderWidth = 2;
    update();
}

void BRCountDownView::paintEvent(QPaintEvent*) {
    if (m_borderWidth <= 0) {
        return;
    }
    QPainter painter(this);
    // The pen is centred on the rectangle's edge, so an inset of half its width (1 for a width of
    // 2) keeps the whole stroke inside the widget.
    const qreal half = m_borderWidth / 2;
    painter.setPen(QPen(Qt::black, m_borderWidth));
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}
