#pragma once

// The debug lines the code under test writes (through Qt's categorised logging) while it lives.
//
// A check of what the lines hold ("no secret in any debug line") means something only when the
// capture sees the lines. So while it lives the capture lets through the debug lines of the program's
// categories ("tarvo.*", and Qt's default one) whatever logging rules the environment sets
// (QT_LOGGING_RULES may turn them off), and at its end it writes one line of its own and fails the
// test when that line did not reach it (another message handler took its place meanwhile).

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class LogCapture {
public:
    LogCapture() {
        QMutexLocker lock(&mutex());
        active() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
        if (captures()++ == 0) {
            previousFilter() = QLoggingCategory::installFilter(&LogCapture::letProgramLinesThrough);
        }
    }
    ~LogCapture() {
        const QString probe = QStringLiteral("LogCapture: the capture still sees debug lines");
        qCDebug(probeCategory).noquote() << probe;
        QMutexLocker lock(&mutex());
        if (!m_messages.contains(probe)) {
            ADD_FAILURE() << "the log capture saw none of its own debug lines at its end: lines written "
                             "meanwhile may not have reached it, and checks of what they hold would "
                             "pass without reading them";
        }
        qInstallMessageHandler(m_previous);
        active() = nullptr;
        if (--captures() == 0) {
            QLoggingCategory::installFilter(previousFilter());
        }
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line so far, as "<category>: <message>".
    QStringList lines() const {
        QMutexLocker lock(&mutex());
        return m_lines;
    }
    // The messages so far whose text begins with the prefix (category left out).
    QStringList messages(const QString& prefix = QString()) const {
        QMutexLocker lock(&mutex());
        QStringList found;
        for (const QString& message : m_messages) {
            if (message.startsWith(prefix)) {
                found.append(message);
            }
        }
        return found;
    }
    // All lines joined, for "nothing secret was written" checks.
    QString text() const { return lines().join(QLatin1Char('\n')); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        QMutexLocker lock(&mutex());
        if (LogCapture* capture = active()) {
            const QString category = QString::fromUtf8(context.category ? context.category : "default");
            capture->m_lines.append(category + QStringLiteral(": ") + message);
            capture->m_messages.append(message);
            if (type == QtFatalMsg && capture->m_previous) {
                capture->m_previous(type, context, message);
            }
        }
    }
    // The environment's rules first, then debug lines of the program's categories on.
    static void letProgramLinesThrough(QLoggingCategory* category) {
        if (previousFilter()) {
            previousFilter()(category);
        }
        const char* name = category->categoryName();
        if (qstrncmp(name, "tarvo.", 6) == 0 || qstrcmp(name, "default") == 0) {
            category->setEnabled(QtDebugMsg, true);
        }
    }
    static const QLoggingCategory& probeCategory() {
        static const QLoggingCategory category("tarvo.test.capture");
        return category;
    }
    static QMutex& mutex() {
        static QMutex instance;
        return instance;
    }
    static LogCapture*& active() {
        static LogCapture* instance = nullptr;
        return instance;
    }
    static int& captures() {
        static int count = 0;
        return count;
    }
    static QLoggingCategory::CategoryFilter& previousFilter() {
        static QLoggingCategory::CategoryFilter filter = nullptr;
        return filter;
    }

    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
    QStringList m_messages;
};
