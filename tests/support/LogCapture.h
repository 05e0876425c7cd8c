#pragma once

// The debug lines the code under test writes (through Qt's categorised logging) while it lives.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

class LogCapture {
public:
    LogCapture() {
        QMutexLocker lock(&mutex());
        active() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        QMutexLocker lock(&mutex());
        qInstallMessageHandler(m_previous);
        active() = nullptr;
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
    static QMutex& mutex() {
        static QMutex instance;
        return instance;
    }
    static LogCapture*& active() {
        static LogCapture* instance = nullptr;
        return instance;
    }

    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
    QStringList m_messages;
};
