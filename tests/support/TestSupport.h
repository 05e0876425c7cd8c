#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace TestSupport {

// Runs the event loop until the condition holds or the time is up; true when it held.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Folder of the test's fixtures in the source tree.
inline QString fixturePath(const QString& relative) {
    return QStringLiteral(TARVO_TEST_FIXTURES_DIR) + QLatin1Char('/') + relative;
}

} // namespace TestSupport
