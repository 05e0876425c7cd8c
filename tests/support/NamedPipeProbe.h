#pragma once

// A named pipe that tells whether anything opened it for reading. Markup that names it (a style
// sheet, a picture) would make a careless text engine open it and block there for ever; the probe
// opens the write end without blocking as soon as a reader is there, records the open and closes
// it again, so the reader sees an empty file and the test fails instead of hanging.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class NamedPipeProbe {
public:
    NamedPipeProbe()
        : m_path(m_dir.path() + QStringLiteral("/probe.css")) {
        m_made = ::mkfifo(m_path.toLocal8Bit().constData(), 0600) == 0;
        if (m_made) {
            m_watcher = std::thread([this] { watch(); });
        }
    }
    NamedPipeProbe(const NamedPipeProbe&) = delete;
    NamedPipeProbe& operator=(const NamedPipeProbe&) = delete;
    ~NamedPipeProbe() {
        m_stop = true;
        if (m_watcher.joinable()) {
            m_watcher.join();
        }
    }

    bool isMade() const { return m_made; }
    const QString& path() const { return m_path; }
    QString url() const { return QStringLiteral("file://") + m_path; }
    // How many times a reader opened the pipe so far (one last look included).
    int readerOpens() {
        peek();
        return m_opens;
    }

private:
    // A non-blocking open of the write end succeeds only while a reader has the pipe open.
    void peek() {
        const int fd = ::open(m_path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            ++m_opens;
            ::close(fd);
        }
    }
    void watch() {
        while (!m_stop) {
            peek();
            std::this_thread::yield();
            ::usleep(200); // a polling interval, not a wait for an outcome
        }
    }

    QTemporaryDir m_dir;
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_opens{0};
    std::thread m_watcher;
};
