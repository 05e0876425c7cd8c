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

namespace TestSupport {

// The least time any wait allows. A wait ends as soon as its condition holds, so its limit only
// bounds a failure; a loaded machine (a sanitized build with a build beside it) can take seconds for
// what takes milliseconds alone, such as starting devserver.
inline constexpr int patienceMilliseconds = 60000;

// Runs the event loop until the condition holds or the time is up (at least patienceMilliseconds);
// true when it held. A wait that runs out fails the test, at the caller's line, so that "no answer
// came" never reads as an answer: a caller that expects absence checks the answer that did come.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = patienceMilliseconds,
                      const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    const int patience = std::max(milliseconds, patienceMilliseconds);
    QDeadlineTimer deadline(patience);
    while (!condition()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE_AT(file, line) << "waited " << patience << " ms for a condition that never held";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the event loop until every event and zero-time timer queued before the call has been
// handled: a timer queued now is the sentinel, as it runs after those.
inline bool processQueuedWork(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    const auto reached = std::make_shared<bool>(false);
    QTimer::singleShot(0, QCoreApplication::instance(), [reached] { *reached = true; });
    return waitUntil([reached] { return *reached; }, patienceMilliseconds, file, line);
}

#ifdef TARVO_TEST_WIDGETS
// Runs the event loop until the widget's window is the active one, with the patience of every wait
// (QTest's own wait for this gives up after five seconds, too soon for a loaded machine).
inline bool waitForActiveWindow(const QWidget* widget, const char* file = __builtin_FILE(),
                                int line = __builtin_LINE()) {
    return waitUntil([widget] { return widget->isActiveWindow(); }, patienceMilliseconds, file, line);
}

// Runs the event loop until the widget's window is exposed (drawn on its screen), with the same
// patience (QTest's qWaitForWindowExposed gives up after five seconds).
inline bool waitForExposedWindow(const QWidget* widget, const char* file = __builtin_FILE(),
                                 int line = __builtin_LINE()) {
    return waitUntil(
        [widget] {
            const QWindow* window = widget->window()->windowHandle();
            return window && window->isExposed();
        },
        patienceMilliseconds, file, line);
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
