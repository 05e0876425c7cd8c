#pragma once

// What a test's code writes to standard output (the program's debug lines).

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

// Collects what is written to standard output while it lives (the program's debug lines).
class StdoutCapture {
public:
    StdoutCapture() {
        m_file.open();
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~StdoutCapture() {
        const QString written = text();
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
        // Shown again, so that test failures reported meanwhile are not lost.
        std::fputs(written.toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Everything written so far.
    QString text() const {
        std::fflush(stdout);
        QFile file(m_file.fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The lines written so far that begin with the prefix.
    QStringList lines(const QString& prefix) const {
        QStringList found;
        for (const QString& line : text().split(QLatin1Char('\n'))) {
            if (line.startsWith(prefix)) {
                found.append(line);
            }
        }
        return found;
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};
