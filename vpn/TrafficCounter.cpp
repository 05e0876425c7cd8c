/*
 * Keeps the last sample and the totals between calls; a sample either primes the counter or adds
 * its growth.
 */
#include "TrafficCounter.h"

#include <limits>

namespace {

// The unsigned subtraction would wrap to a huge number if a restarted counter were not caught
// first.
quint64 growth(quint64 now, quint64 before) {
    return now >= before ? now - before : 0;
}

// A total stops at the largest count rather than wrapping round to a small one.
quint64 saturatingAdd(quint64 total, quint64 step) {
    // Compares with the room left, because total + step could itself wrap before a check saw it.
    return total > std::numeric_limits<quint64>::max() - step ? std::numeric_limits<quint64>::max()
                                                              : total + step;
}

} // namespace

DataTransmission TrafficCounter::addSample(std::optional<quint64> received, std::optional<quint64> sent) {
    const quint64 newReceived = received.value_or(0);
    const quint64 newSent = sent.value_or(0);
    // Samples (100, 50) then (150, 70) answer {0, 0} then {50, 20}; a restart at (10, 5) adds
    // nothing but becomes the base for the next sample.
    if (m_previousReceived == 0 || m_previousSent == 0) {
        m_previousReceived = newReceived;
        m_previousSent = newSent;
        return {};
    }
    m_totalReceived = saturatingAdd(m_totalReceived, growth(newReceived, m_previousReceived));
    m_totalSent = saturatingAdd(m_totalSent, growth(newSent, m_previousSent));
    m_previousReceived = newReceived;
    m_previousSent = newSent;
    return totals();
}
