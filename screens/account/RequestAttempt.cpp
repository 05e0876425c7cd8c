/*
 * Keeps at most one attempt current by numbering attempts and comparing numbers. Timers are not
 * cancelled: begin raises m_ticket, so the timer of a replaced or ended attempt fails in end and
 * does nothing. With ticket 1 replaced by 2, end(1) answers false and attempt 2 runs on.
 */
#include "RequestAttempt.h"

#include "app/AppDelegate.h"
#include "platform/AccountSession.h"

RequestAttempt::RequestAttempt(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock) {
    AccountSession::onEnd(this, [this] { sessionEnded(); });
}

quint64 RequestAttempt::begin(std::function<void()> onTimedOut) {
    const quint64 ticket = ++m_ticket;
    m_running = true;
    m_onSessionEnded = {};
    m_clock.after(m_timeoutMs, this, [this, ticket, onTimedOut = std::move(onTimedOut)] {
        if (end(ticket) && onTimedOut) {
            onTimedOut();
        }
    });
    return ticket;
}

quint64 RequestAttempt::beginForAccount(std::function<void()> onTimedOut,
                                        std::function<void()> onSessionEnded) {
    const quint64 ticket = begin(std::move(onTimedOut));
    // Set after begin, which empties m_onSessionEnded; the other order would lose the callback.
    m_onSessionEnded = std::move(onSessionEnded);
    return ticket;
}

void RequestAttempt::sessionEnded() {
    if (!m_running || !m_onSessionEnded) {
        return; // no attempt runs, or the one that runs is nobody's
    }
    m_running = false;
    // Moved out first, so a callback that starts a new attempt does not have its state
    // overwritten.
    const std::function<void()> ended = std::move(m_onSessionEnded);
    m_onSessionEnded = {};
    ended();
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
