#pragma once

#include "MarkupMeasurement.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class LayoutClock;

// The layout worker of outside markup: one thread of its own on which the markup a view is to show
// is measured (MarkupMeasurement), one request at a time, in the order they were handed over. The
// answer comes back on the window's thread, queued, to the receiver that asked while it lives; the
// window's thread never waits for the worker.
//
// Ending it. What is queued is dropped at once, and the request under way stops after the paragraph
// of its text (at most MarkupMeasurement::kParagraphLength code units) or the page of its document
// it is at; only the document's own layout, which the text engine cannot interrupt, runs to its end,
// and it is begun only when its text says it ends within about the deadline
// (MarkupMeasurement::kDeadline). So at
// the quit, while the event loop still runs:
//   1. abandon(): nothing more is measured or answered; returns at once;
//   2. waitUntilEnded(what is left of the quit's time): the thread ends within about the deadline
//      (0.2 s; a few times that on a machine slower than the measuring expected), true once it has.
// If it has not ended by then, the worker must not be destroyed before it has (its destructor waits
// for the thread). The program's worker settles by itself when the event loop ends (aboutToQuit),
// while the toolkit's fonts, which its thread uses, are still there: the application object takes
// them down before it destroys the worker, its child.
class MarkupLayoutWorker : public QObject {
public:
    using Answer = std::function<void(const MeasuredMarkup&)>;

    explicit MarkupLayoutWorker(QObject* parent = nullptr);
    // Abandons what is left and waits for the thread to end.
    ~MarkupLayoutWorker() override;

    // The program's worker, made on first use, settled when the application's event loop ends and
    // destroyed with the application object.
    static MarkupLayoutWorker& program();

    // Hands the markup over to be measured; the answer goes to `answer`, on this object's thread,
    // unless the receiver is gone or the ticket withdrawn by then. A zero ticket: abandoned, never
    // answered.
    quint64 measure(MarkupLayoutRequest request, QObject* receiver, Answer answer);
    // The answer to the ticket is not wanted any more: a request not begun is dropped, and one under
    // way stops after its paragraph or page.
    void withdraw(quint64 ticket);

    // What the measuring reads the time from (the steady clock unless set), and its deadline, for
    // the requests handed over from now on.
    void setClock(std::shared_ptr<const LayoutClock> clock);
    void setDeadline(std::chrono::nanoseconds deadline);

    // The quit's steps (above).
    void abandon();
    bool waitUntilEnded(QDeadlineTimer deadline);
    // Withdraws every request, and waits until what was under way has stopped (after its line or
    // page, or its document's layout); requests are taken again after.
    void settle();

    // Requests handed over and not yet answered, dropped or withdrawn.
    int pendingCount() const { return int(m_pending.size()); }

private:
    struct Pending {
        QPointer<QObject> receiver;
        Answer answer;
        std::shared_ptr<std::atomic<bool>> withdrawn;
    };

    void answer(quint64 ticket, const MeasuredMarkup& measured);

    QThread m_thread;
    // Lives on m_thread; what is posted to it runs there, one after another.
    QObject* m_queue;
    std::atomic<bool> m_abandoned{false};
    // On this object's thread only.
    QHash<quint64, Pending> m_pending;
    quint64 m_lastTicket = 0;
    std::shared_ptr<const LayoutClock> m_clock;
    std::chrono::nanoseconds m_deadline = MarkupMeasurement::kDeadline;
};
