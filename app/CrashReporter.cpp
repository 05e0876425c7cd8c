/*
 * Writes a small text report when a fatal signal strikes, then lets the signal end the process.
 * configure() must come first, since both start methods do nothing without a secret.
 * startCrashes() prepares the folder, fills the global buffers and installs the handler last. From
 * then on crashHandler() works from those buffers and its own stack variables, without touching
 * the CrashReporter object.
 */
#include "CrashReporter.h"

#include "app/AppLog.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Everything the handler needs is prepared before it can run: it may only use async-signal-safe
// calls (open, write, close, time, backtrace_symbols_fd, signal, raise).
char gFolder[4096];
char gVersion[128];
const int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// The handler runs on a stack of its own, so that a stack overflow is reported too.
alignas(16) char gHandlerStack[64 * 1024];

// write() may take only part of the text, so the loop goes on from the first unwritten byte; an
// error drops the rest.
void writeText(int fd, const char* text) {
    const size_t length = std::strlen(text);
    size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd, text + written, length - written);
        if (n <= 0) {
            return;
        }
        written += static_cast<size_t>(n);
    }
}

// Decimal digits of a non-negative number into buffer (at least 21 bytes).
void formatNumber(long long value, char* buffer) {
    char digits[24];
    int count = 0;
    // Digits come out lowest first and are reversed below: 305 is collected as 5, 0, 3. The
    // do-while makes 0 yield "0" rather than an empty text.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 23);
    for (int i = 0; i < count; ++i) {
        buffer[i] = digits[count - 1 - i];
    }
    buffer[count] = '\0';
}

void crashHandler(int signalNumber) {
    char seconds[24];
    char pid[24];
    char number[24];
    formatNumber(static_cast<long long>(std::time(nullptr)), seconds);
    formatNumber(static_cast<long long>(::getpid()), pid);
    formatNumber(signalNumber, number);

    // The 64 extra bytes hold "/crash-", both numbers, "-" and ".txt", so even a folder name that
    // fills gFolder fits.
    char path[4096 + 64];
    path[0] = '\0';
    std::strncat(path, gFolder, sizeof(path) - 1);
    std::strncat(path, "/crash-", sizeof(path) - std::strlen(path) - 1);
    std::strncat(path, seconds, sizeof(path) - std::strlen(path) - 1);
    std::strncat(path, "-", sizeof(path) - std::strlen(path) - 1);
    std::strncat(path, pid, sizeof(path) - std::strlen(path) - 1);
    std::strncat(path, ".txt", sizeof(path) - std::strlen(path) - 1);

    // O_EXCL refuses a name that already exists, so no earlier report is overwritten. If the open
    // fails, the report is skipped and the signal is still raised again.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeText(fd, "Tarvo ");
        writeText(fd, gVersion);
        writeText(fd, "\nsignal ");
        writeText(fd, number);
        writeText(fd, "\ntime ");
        writeText(fd, seconds);
        writeText(fd, "\npid ");
        writeText(fd, pid);
        writeText(fd, "\nbacktrace:\n");
        void* frames[64];
        const int depth = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, depth, fd);
        ::close(fd);
    }
    // End the process as the signal would have.
    std::signal(signalNumber, SIG_DFL);
    // The signal is blocked while its handler runs, so this one stays pending and takes the
    // default action once the handler returns.
    std::raise(signalNumber);
}

// Cuts text that is too long and always ends it with a zero: a 128-byte target takes at most 127
// bytes. The size must be at least 1.
void copyInto(char* target, size_t size, const QByteArray& text) {
    const size_t length = std::min(size - 1, static_cast<size_t>(text.size()));
    std::memcpy(target, text.constData(), length);
    target[length] = '\0';
}

} // namespace

CrashReporter& CrashReporter::shared() {
    static CrashReporter reporter;
    return reporter;
}

QString CrashReporter::crashFolder() {
    return Paths::dataHome() + QStringLiteral("/Tarvo/crashes");
}

// A later call with an empty secret clears the flag but does not remove handlers already
// installed.
void CrashReporter::configure(const QString& appSecret) {
    m_configured = !appSecret.isEmpty();
}

void CrashReporter::startAnalytics() {
    if (m_configured) {
        m_analyticsStarted = true;
    }
}

void CrashReporter::startCrashes() {
    if (!m_configured || m_crashesStarted) {
        return;
    }
    const QString folder = crashFolder();
    // Reports name the program's version and its stack: private to the user, like the folder.
    if (!PrivateFiles::makeFolder(QFileInfo(folder).absolutePath()) || !PrivateFiles::makeFolder(folder)) {
        qCDebug(lcApp, "CrashReporter: cannot create %s; crashes are not reported", qPrintable(folder));
        return;
    }
    for (const QFileInfo& report : QDir(folder).entryInfoList(QDir::Files)) {
        PrivateFiles::tightenFile(report.filePath());
    }
    // Both buffers must be filled before sigaction() below, as the handler may run right after it.
    copyInto(gFolder, sizeof(gFolder), QFile::encodeName(folder));
    copyInto(gVersion, sizeof(gVersion), QCoreApplication::applicationVersion().toUtf8());
    // Loads the unwinder now: the first backtrace() call may allocate.
    void* warmUp[1];
    ::backtrace(warmUp, 1);

    stack_t stack{};
    stack.ss_sp = gHandlerStack;
    stack.ss_size = sizeof(gHandlerStack);
    // Registers the stack for the calling thread; SA_ONSTACK below makes the handler use it.
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = crashHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (const int signalNumber : kSignals) {
        sigaction(signalNumber, &action, nullptr);
    }
    // Set last, so a start that failed on the folder can be tried again.
    m_crashesStarted = true;
}
