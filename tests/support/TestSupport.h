#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#ifdef TARVO_TEST_WIDGETS
#include <QApplication>
#include <QWidget>
#include <QWindow>
#endif
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

namespace TestSupport {

// The suite's patience: how long any wait runs before it gives up and fails its test. A wait ends as
// soon as its condition holds, so this only bounds a failure; a loaded machine (a sanitized build
// with a build beside it) can take seconds for what takes milliseconds alone, such as starting
// devserver. It is stated here alone: no wait of the suite takes a time-out of its own, and one that
// a Qt call asks for (QProcess::waitForStarted and the like) is this.
inline constexpr int patienceMilliseconds = 60000;

// The patience the waits below allow: the suite's, or another one while a PatienceOverride lives.
// Only the waits' own test sets one, so that a wait it lets time out takes a moment, not a minute.
class PatienceOverride {
public:
    explicit PatienceOverride(int milliseconds)
        : m_before(std::exchange(setting(), milliseconds)) {}
    ~PatienceOverride() { setting() = m_before; }
    PatienceOverride(const PatienceOverride&) = delete;
    PatienceOverride& operator=(const PatienceOverride&) = delete;

    static int current() { return setting(); }

private:
    static int& setting() {
        static int milliseconds = patienceMilliseconds;
        return milliseconds;
    }

    int m_before;
};

// Runs the event loop until the condition holds or the patience is up; true when it held. A wait that
// runs out fails the test, at the caller's line and naming what it waited for, so that "no answer
// came" never reads as an answer: a caller that expects absence checks the answer that did come.
// What it returns is for the caller to check (ASSERT_TRUE(waitUntil(...))), as the caller's next
// step most likely reads what never came.
[[nodiscard]] inline bool waitUntil(const std::function<bool()>& condition,
                                    const std::string& what = "the condition of the wait at this line",
                                    const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    const int patience = PatienceOverride::current();
    const QDeadlineTimer deadline(patience);
    while (!condition()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE_AT(file, line) << "gave up after " << patience << " ms waiting for " << what;
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the event loop until every event and zero-time timer queued before the call has been
// handled: a timer queued now is the sentinel, as it runs after those.
[[nodiscard]] inline bool processQueuedWork(const char* file = __builtin_FILE(),
                                            int line = __builtin_LINE()) {
    const auto reached = std::make_shared<bool>(false);
    QTimer::singleShot(0, QCoreApplication::instance(), [reached] { *reached = true; });
    return waitUntil([reached] { return *reached; }, "the event loop to handle the work queued before", file,
                     line);
}

#ifdef TARVO_TEST_WIDGETS
// Runs the event loop until the widget's window is the active one, with the patience of every wait
// (QTest's own wait for this gives up after five seconds, too soon for a loaded machine).
[[nodiscard]] inline bool waitForActiveWindow(const QWidget* widget, const char* file = __builtin_FILE(),
                                              int line = __builtin_LINE()) {
    return waitUntil([widget] { return widget->isActiveWindow(); }, "the widget's window to become active",
                     file, line);
}

// Runs the event loop until the widget's window is exposed (drawn on its screen), with the same
// patience (QTest's qWaitForWindowExposed gives up after five seconds).
[[nodiscard]] inline bool waitForExposedWindow(const QWidget* widget, const char* file = __builtin_FILE(),
                                               int line = __builtin_LINE()) {
    return waitUntil(
        [widget] {
            const QWindow* window = widget->window()->windowHandle();
            return window && window->isExposed();
        },
        "the widget's window to be exposed", file, line);
}

// The application's keyboard input interval, the time within which typed letters make one search
// of a list, set for a test and put back after it: a long one keeps a typed name one search however
// slowly the test runs, 0 ends every search at once.
class KeyboardInputInterval {
public:
    explicit KeyboardInputInterval(int milliseconds)
        : m_before(QApplication::keyboardInputInterval()) {
        QApplication::setKeyboardInputInterval(milliseconds);
    }
    ~KeyboardInputInterval() { QApplication::setKeyboardInputInterval(m_before); }
    KeyboardInputInterval(const KeyboardInputInterval&) = delete;
    KeyboardInputInterval& operator=(const KeyboardInputInterval&) = delete;

    static constexpr int aDay = 24 * 3600 * 1000;

private:
    int m_before;
};
#endif

// Folder of the test's fixtures in the source tree.
inline QString fixturePath(const QString& relative) {
    return QStringLiteral(TARVO_TEST_FIXTURES_DIR) + QLatin1Char('/') + relative;
}

} // namespace TestSupport
