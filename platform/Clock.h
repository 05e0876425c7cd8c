#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

// The program's time: what time it is and work to run after a delay. Code that waits takes a Clock
// through its constructor (defaulting to Clock::system()), so that tests move time forward with a
// ManualClock instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;

    // Runs the work on the main thread after the delay, unless the context object is gone by then.
    virtual void after(int milliseconds, QObject* context, std::function<void()> work) = 0;

    // The wall clock and Qt's precise timers.
    static Clock& system();
};

// A clock that stands still until the test advances it; due work runs inside advance(), in the order
// of its due times (work scheduled for the same time runs in the order it was scheduled).
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));

    QDateTime now() const override;
    void after(int milliseconds, QObject* context, std::function<void()> work) override;

    // Moves time forward, running every piece of work that falls due on the way (also work that is
    // scheduled meanwhile and falls due within the step).
    void advance(qint64 milliseconds);
    // Pieces of work still waiting (whose context still lives).
    int pendingCount() const;

private:
    struct Pending {
        qint64 due;
        quint64 order;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> work;
    };
    qint64 m_elapsed = 0;
    quint64 m_nextOrder = 0;
    QDateTime m_start;
    std::vector<Pending> m_pending;
};
