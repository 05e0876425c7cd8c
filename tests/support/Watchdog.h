#pragma once

#include "TestSupport.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace TestSupport {

// Ends the test program with a failure when the main thread has not left the scope within the
// patience: for work that, when faulty, does not give the event loop back for hours (the layout of
// nested tables), so that the test fails instead of hanging. Nothing sleeps: a thread of its own
// waits for the end of the scope or the deadline, whichever comes first.
class Watchdog {
public:
    explicit Watchdog(std::string what, int milliseconds = patienceMilliseconds)
        : m_thread([this, what = std::move(what), milliseconds] {
            std::unique_lock lock(m_mutex);
            if (!m_ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_done; })) {
                std::fprintf(stderr, "FAILED: %s did not end within %d ms\n", what.c_str(), milliseconds);
                std::fflush(stderr);
                std::_Exit(1);
            }
        }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread; // last: it starts once the rest is made
};

} // namespace TestSupport
