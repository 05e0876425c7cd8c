#include "RequestAttempt.h"

RequestAttempt::RequestAttempt(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock) {}

quint64 RequestAttempt::begin(std::function<void()> onTimedOut) {
    const quint64 ticket = ++m_ticket;
    m_running = true;
    m_clock.after(m_timeoutMs, this, [this, ticket, onTimedOut = std::move(onTimedOut)] {
        if (end(ticket) && onTimedOut) {
            onTimedOut();
        }
    });
    return ticket;
}

bool RequestAttempt::end(quint64 ticket) {
    if (!isCurrent(ticket)) {
        return false;
    }
    m_running = false;
    return true;
}
