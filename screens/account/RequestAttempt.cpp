#include "RequestAttempt.h"

#include "app/AppDelegate.h"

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

RequestAttempt::AccessTokenGate RequestAttempt::applicationGate() {
    return [](std::function<void()> continuation) {
        if (AppDelegate* delegate = AppDelegate::shared()) {
            delegate->createAccessToken(std::move(continuation));
        }
    };
}
