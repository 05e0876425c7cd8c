#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <functional>

// One back-end request of a screen at a time, bounded in time. The access-token gate reports no
// failed token request, so a screen that waits for its continuation could keep its progress overlay
// up for ever; an attempt that has had no answer when the time-out runs out ends with onTimedOut
// instead, and a continuation or reply that arrives after that is dropped. An attempt made for the
// signed-in account ends with the account's session as well: a sign-out drops its reply (the
// request layer never answers it), so the attempt ends at once with onSessionEnded, which takes
// the screen's overlay down. Main thread only.
class RequestAttempt : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultTimeoutMs = 30'000;

    // The access-token gate of the screens: runs the continuation once a usable token is held
    // (never when no token can be had).
    using AccessTokenGate = std::function<void(std::function<void()> continuation)>;
    // The application delegate's gate (nothing runs without a delegate).
    static AccessTokenGate applicationGate();

    explicit RequestAttempt(Clock& clock = Clock::system(), QObject* parent = nullptr);

    void setTimeoutMs(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeoutMs() const { return m_timeoutMs; }

    // Starts a new attempt (an earlier one still running is forgotten) and answers its ticket.
    quint64 begin(std::function<void()> onTimedOut);
    // The same for a request made for the signed-in account: when a sign-out ends the account's
    // session while the attempt runs, the attempt ends and onSessionEnded runs.
    quint64 beginForAccount(std::function<void()> onTimedOut, std::function<void()> onSessionEnded);
    // True while the ticket's attempt runs: not ended, not timed out, not replaced.
    bool isCurrent(quint64 ticket) const { return m_running && ticket == m_ticket; }
    // Ends the ticket's attempt; false (and nothing happens) when it no longer runs.
    bool end(quint64 ticket);
    // Ends the attempt that runs, whichever it is (its account signed out: no answer will come).
    void abandon() { m_running = false; }
    bool isRunning() const { return m_running; }

private:
    void sessionEnded();

    Clock& m_clock;
    std::function<void()> m_onSessionEnded;
    int m_timeoutMs = defaultTimeoutMs;
    quint64 m_ticket = 0;
    bool m_running = false;
};
