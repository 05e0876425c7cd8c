#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#ifdef TARVO_TEST_WIDGETS
#include <QApplication>
#include <QWidget>
#endif
#include <algorithm>
#include <functional>

namespace TestSupport {

// The least time any wait allows. A wait ends as soon as its condition holds, so its limit only
// bounds a failure; a loaded machine (a sanitized build with a build beside it) can take seconds for
// what takes milliseconds alone, such as starting devserver.
inline constexpr int patienceMilliseconds = 60000;

// Runs the event loop until the condition holds or the time is up (at least patienceMilliseconds);
// true when it held.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = patienceMilliseconds) {
    QDeadlineTimer deadline(std::max(milliseconds, patienceMilliseconds));
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the event loop until every event and zero-time timer queued before the call has been
// handled: a timer queued now is the sentinel, as it runs after those.
inline bool processQueuedWork() {
    bool reached = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [&reached] { reached = true; });
    return waitUntil([&reached] { return reached; });
}

#ifdef TARVO_TEST_WIDGETS
// Runs the event loop until the widget's window is the active one, with the patience of every wait
// (QTest's own wait for this gives up after five seconds, too soon for a loaded machine).
inline bool waitForActiveWindow(const QWidget* widget) {
    return waitUntil([widget] { return widget->isActiveWindow(); });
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
