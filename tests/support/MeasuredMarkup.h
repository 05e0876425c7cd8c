#pragma once

// For tests of the view of outside markup, whose layout is measured off the window's thread: a wait
// for the measured answer, clocks that make what fits within the deadline independent of the
// machine's speed, and the program worker given one of them for a test's scope.

#include "TestSupport.h"
#include "outside/markup/LayoutClock.h"
#include "outside/markup/MarkupLayoutWorker.h"
#include "ui/OfflineHtmlView.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace TestSupport {

// Runs the event loop until the view shows what was measured of the markup it was given last.
[[nodiscard]] inline bool waitUntilMeasured(const OfflineHtmlView& view, const char* file = __builtin_FILE(),
                                            int line = __builtin_LINE()) {
    return waitUntil([&view] { return view.shown() != OfflineHtmlView::Shown::Nothing; },
                     "the view to show the measured markup", file, line);
}

} // namespace TestSupport

// A clock that stands still: every layout takes no time, so all the markup fits.
class StandingLayoutClock : public LayoutClock {
public:
    std::chrono::nanoseconds now() const override { return {}; }
};

// A clock that moves on by its step at every reading: the measuring reads it once after each
// paragraph of plain text it lays out, so what fits within the deadline is a number of paragraphs,
// whatever the machine.
class SteppingLayoutClock : public LayoutClock {
public:
    explicit SteppingLayoutClock(std::chrono::nanoseconds step)
        : m_step(step) {}
    std::chrono::nanoseconds now() const override { return m_step * m_readings.fetch_add(1); }

private:
    const std::chrono::nanoseconds m_step;
    mutable std::atomic<qint64> m_readings{0};
};

// The program's worker reads the clock, with the deadline, while this lives (for what is handed over
// meanwhile); the steady clock and the program's deadline after.
class ProgramLayoutClock {
public:
    explicit ProgramLayoutClock(std::shared_ptr<const LayoutClock> clock,
                                std::chrono::nanoseconds deadline = MarkupMeasurement::kDeadline) {
        MarkupLayoutWorker::program().setClock(std::move(clock));
        MarkupLayoutWorker::program().setDeadline(deadline);
    }
    ~ProgramLayoutClock() {
        MarkupLayoutWorker::program().setClock(nullptr);
        MarkupLayoutWorker::program().setDeadline(MarkupMeasurement::kDeadline);
    }
    ProgramLayoutClock(const ProgramLayoutClock&) = delete;
    ProgramLayoutClock& operator=(const ProgramLayoutClock&) = delete;
};
