/*
 * Carries a signal out of handler context into the Qt event loop. The handler writes the signal
 * number as one byte into a socket pair, and a notifier on the other end has readSignal turn it
 * into terminationRequested. The pair is global because a signal handler receives no object
 * pointer.
 */
#include "TerminationSignals.h"

#include "app/AppLog.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler's end of the pair; the handler only writes the signal number into it.
int gSignalSockets[2] = {-1, -1};

void forwardSignal(int signalNumber) {
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // write() may be called inside a signal handler; emitting a Qt signal or allocating memory may
    // not.
    [[maybe_unused]] const ssize_t written = ::write(gSignalSockets[0], &number, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalSockets) != 0) {
        qCDebug(lcApp, "TerminationSignals: no socket pair; SIGTERM ends the program at once");
        return;
    }
    m_notifier = new QSocketNotifier(gSignalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    // The handlers go in last, when the sockets and the notifier already exist.
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    // Default handling returns before the sockets close, so the handler cannot write to a closed
    // descriptor.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    if (m_notifier) {
        m_notifier->setEnabled(false);
        ::close(gSignalSockets[0]);
        ::close(gSignalSockets[1]);
        gSignalSockets[0] = gSignalSockets[1] = -1;
    }
}

void TerminationSignals::readSignal() {
    unsigned char number = 0;
    if (::read(gSignalSockets[1], &number, 1) == 1) {
        emit terminationRequested(number);
    }
}
