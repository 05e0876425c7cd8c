#pragma once

#include <chrono>

// The time the measuring of outside markup reads, on the thread that measures: a steady clock in the
// program. Tests give a clock that stands still (everything fits) or steps at every reading (what
// fits is a number of lines), so that what a test sees does not depend on the machine's speed.
class LayoutClock {
public:
    virtual ~LayoutClock() = default;

    // Read from the measuring thread.
    virtual std::chrono::nanoseconds now() const = 0;

    // The steady clock.
    static const LayoutClock& steady();
};
