#include "MarkupLayoutWorker.h"

#include "LayoutClock.h"

#include <QCoreApplication>
#include <QSemaphore>

namespace {

// The steady clock, held as the requests hold a test's clock.
std::shared_ptr<const LayoutClock> steadyClock() {
    return std::shared_ptr<const LayoutClock>(&LayoutClock::steady(), [](const LayoutClock*) {});
}

} // namespace

MarkupLayoutWorker::MarkupLayoutWorker(QObject* parent)
    : QObject(parent)
    , m_queue(new QObject())
    , m_clock(steadyClock()) {
    m_thread.setObjectName(QStringLiteral("outside markup layout"));
    m_queue->moveToThread(&m_thread);
    m_thread.start();
}

MarkupLayoutWorker::~MarkupLayoutWorker() {
    abandon();
    m_thread.wait();
    // Its thread has ended, so nothing runs on it any more; a deferred deletion would never be
    // delivered there.
    delete m_queue;
}

MarkupLayoutWorker& MarkupLayoutWorker::program() {
    static MarkupLayoutWorker* worker = [] {
        QCoreApplication* application = QCoreApplication::instance();
        auto* made = new MarkupLayoutWorker(application);
        // Idle when the event loop ends, while the toolkit is whole: the thread lays text out with
        // the toolkit's fonts, which the application object takes down before it destroys its
        // children.
        QObject::connect(application, &QCoreApplication::aboutToQuit, made, [made] { made->settle(); });
        return made;
    }();
    return *worker;
}

quint64 MarkupLayoutWorker::measure(MarkupLayoutRequest request, QObject* receiver, Answer answer) {
    if (m_abandoned) {
        return 0;
    }
    const quint64 ticket = ++m_lastTicket;
    auto withdrawn = std::make_shared<std::atomic<bool>>(false);
    m_pending.insert(ticket, Pending{receiver, std::move(answer), withdrawn});
    QMetaObject::invokeMethod(
        m_queue,
        [this, ticket, request = std::move(request), withdrawn, clock = m_clock, deadline = m_deadline] {
            const auto stopped = [this, &withdrawn] { return m_abandoned || *withdrawn; };
            if (stopped()) {
                return;
            }
            std::optional<MeasuredMarkup> measured =
                MarkupMeasurement::measure(request, *clock, deadline, stopped);
            if (!measured) {
                return;
            }
            // This object outlives the thread; the answer waits in its queue.
            QMetaObject::invokeMethod(
                this, [this, ticket, answer = std::move(*measured)] { this->answer(ticket, answer); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return ticket;
}

void MarkupLayoutWorker::answer(quint64 ticket, const MeasuredMarkup& measured) {
    const auto found = m_pending.constFind(ticket);
    if (found == m_pending.cend()) {
        return; // withdrawn or abandoned meanwhile
    }
    const Pending pending = *found;
    m_pending.erase(found);
    if (pending.receiver && !m_abandoned) {
        pending.answer(measured);
    }
}

void MarkupLayoutWorker::withdraw(quint64 ticket) {
    if (const auto found = m_pending.constFind(ticket); found != m_pending.cend()) {
        *found->withdrawn = true;
        m_pending.erase(found);
    }
}

void MarkupLayoutWorker::setClock(std::shared_ptr<const LayoutClock> clock) {
    m_clock = clock ? std::move(clock) : steadyClock();
}

void MarkupLayoutWorker::setDeadline(std::chrono::nanoseconds deadline) {
    m_deadline = deadline;
}

void MarkupLayoutWorker::settle() {
    for (const Pending& pending : std::as_const(m_pending)) {
        *pending.withdrawn = true;
    }
    m_pending.clear();
    if (m_abandoned) {
        m_thread.wait();
        return;
    }
    // Runs once what is under way has stopped.
    QSemaphore idle;
    QMetaObject::invokeMethod(
        m_queue, [&idle] { idle.release(); }, Qt::QueuedConnection);
    idle.acquire();
}

void MarkupLayoutWorker::abandon() {
    m_abandoned = true;
    for (const Pending& pending : std::as_const(m_pending)) {
        *pending.withdrawn = true;
    }
    m_pending.clear();
    m_thread.requestInterruption();
    m_thread.quit();
}

bool MarkupLayoutWorker::waitUntilEnded(QDeadlineTimer deadline) {
    abandon();
    return m_thread.wait(deadline);
}
