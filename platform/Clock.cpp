/*
 * Supplies time and delayed work in two forms: one on the system clock and Qt timers, one on a
 * counter that moves when advance() is called. ManualClock keeps its waiting work in an unsorted
 * list and picks the earliest piece at each step.
 */
#include "Clock.h"

#include <QTimer>
#include <algorithm>

namespace {

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }

    void after(int milliseconds, QObject* context, std::function<void()> work) override {
        // A coarse timer may fire up to 5% early; callers rely on "not before the delay".
        QTimer::singleShot(std::max(0, milliseconds), Qt::PreciseTimer, context, std::move(work));
    }
};

} // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

ManualClock::ManualClock(QDateTime start)
    : m_start(std::move(start)) {}

QDateTime ManualClock::now() const {
    return m_start.addMSecs(m_elapsed);
}

void ManualClock::after(int milliseconds, QObject* context, std::function<void()> work) {
    // A QPointer is null both for no context and for a dead one; the flag tells them apart.
    m_pending.push_back(Pending{m_elapsed + std::max(0, milliseconds), m_nextOrder++,
                                QPointer<QObject>(context), context != nullptr, std::move(work)});
}

void ManualClock::advance(qint64 milliseconds) {
    const qint64 target = m_elapsed + std::max<qint64>(0, milliseconds);
    for (;;) {
        auto next =
            std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        // Work due exactly at the target still runs, so advance(0) runs work with no delay.
        if (next == m_pending.end() || next->due > target) {
            break;
        }
        // Taken out before it runs, since the work may call after() and reallocate the list.
        Pending due = std::move(*next);
        m_pending.erase(next);
        // Work sees its own due time: in advance(100), work due at 30 that asks for 50 more runs
        // at 80.
        m_elapsed = std::max(m_elapsed, due.due);
        if (!due.hasContext || due.context) {
            due.work();
        }
    }
    m_elapsed = target;
}

int ManualClock::pendingCount() const {
    return static_cast<int>(std::count_if(m_pending.begin(), m_pending.end(),
                                          [](const Pending& p) { return !p.hasContext || p.context; }));
}
