#pragma once

#include <QObject>
#include <functional>

class AppDelegate;

// How the program ends. A quit the user asks for (the window's close button, Quit, Ctrl+Q) asks the
// application delegate first, which may answer later (the confirmation sheet) or keep the program
// running. A quit the system asks for (SIGTERM, SIGINT, the end of the desktop session) does not
// wait for a sheet. Either way the delegate's will-terminate steps run once before the event loop
// is left, and then it is left whatever sheet or nested event loop is up. Main thread only.
class ApplicationTermination : public QObject {
    Q_OBJECT
public:
    // quit: leaves the event loop (default QCoreApplication::exit(0): every loop, and no window can
    // hold it up).
    explicit ApplicationTermination(AppDelegate& delegate, std::function<void()> quit = {},
                                    QObject* parent = nullptr);

    // The user's quit: through the delegate's confirmation.
    void requestQuit();
    // The system's quit: no confirmation.
    void terminateWithoutAsking();

    bool isTerminating() const { return m_terminating; }
    bool isWaitingForAnswer() const { return m_waitingForAnswer; }

private:
    void terminate();

    AppDelegate& m_delegate;
    std::function<void()> m_quit;
    bool m_waitingForAnswer = false;
    bool m_terminating = false;
};
