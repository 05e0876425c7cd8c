#pragma once

#include "vpn/DataTransmission.h"

#include <QtGlobal>
#include <optional>

// Turns the tunnel's cumulative byte counters into running totals that only grow.
//
// The tunnel reports what it received and sent since its connection was made, so its counters
// start again after every reconnect. A sample adds its growth over the previous sample; a counter
// that went backwards adds nothing. While either previous counter is still 0 a sample only primes
// the counter (the first sample of all, or one after the tunnel reported nothing in a direction)
// and the totals are not shown (the answer is {0, 0}), though they are kept.
class TrafficCounter {
public:
    // Takes one sample (an absent count is 0) and answers what to publish for it.
    DataTransmission addSample(std::optional<quint64> received, std::optional<quint64> sent);

    DataTransmission totals() const { return {m_totalReceived, m_totalSent}; }

private:
    quint64 m_previousReceived = 0;
    quint64 m_previousSent = 0;
    quint64 m_totalReceived = 0;
    quint64 m_totalSent = 0;
};
