/*
 * Supplies one steady clock for the whole program, built on first use and shared by reference.
 */
#include "LayoutClock.h"

namespace {

class SteadyClock : public LayoutClock {
public:
    std::chrono::nanoseconds now() const override {
        return std::chrono::steady_clock::now().time_since_epoch();
    }
};

} // namespace

const LayoutClock& LayoutClock::steady() {
    static const SteadyClock clock;
    return clock;
}
