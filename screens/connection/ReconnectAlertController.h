#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>

class Clock;

// The sheet that offers to reconnect when the tunnel is up but the internet cannot be reached
// through it. Its reconnect button counts down once a second from 15, "RECONNECT (14)" down to
// "RECONNECT (0)"; on the tick after 0 the sheet answers as if reconnect had been pressed. Return
// codes: 1 reconnect (pressed or counted down), 0 cancel. A new sheet is made for every showing;
// the countdown starts when it first comes up. Main thread only.
class ReconnectAlertController : public QDialog {
    Q_OBJECT
public:
    static constexpr int kStartCount = 15;
    static constexpr int kTickMilliseconds = 1000;

    explicit ReconnectAlertController(Clock& clock, QWidget* parent = nullptr);
    explicit ReconnectAlertController(QWidget* parent = nullptr);

    QPushButton* reconnectButton() const { return m_reconnectButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    int count() const { return m_count; }
    bool isCounting() const { return m_counting; }

    // Starts the countdown (the sheet's window has loaded); once.
    void startCountdown();
    // One countdown step.
    void updateTimer();
    void cancelAction();
    void reconnectAction();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleTick();
    // Stops the countdown; ends the sheet with the code when it is up as a sheet of a window.
    void endSheet(int returnCode);

    Clock& m_clock;
    QPointer<QPushButton> m_reconnectButton;
    QPointer<QPushButton> m_cancelButton;
    int m_count = kStartCount;
    bool m_counting = false;
    bool m_started = false;
    // Ticks scheduled before the countdown stopped carry an older generation and do nothing.
    int m_generation = 0;
};
