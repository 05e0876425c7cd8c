#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <utility>

class Clock;

// Local notifications on the desktop, through the notification service of the session bus
// (org.freedesktop.Notifications). A notification has the title "Tarvo" unless given another, and
// asks for a sound; its text is shown as written (the service reads the body as markup, so it is
// sent escaped);
// each one replaces the previous one while that is still shown (the program has one notification,
// "TarvoNotification"). Without a session bus or a notification service nothing is shown and
// nothing is reported. Main thread only.
class UserNotificationCenter : public QObject {
    Q_OBJECT
public:
    static inline const QString notificationTitle = QStringLiteral("Tarvo");
    static inline const QString notificationIdentifier = QStringLiteral("TarvoNotification");

    static UserNotificationCenter& defaultCenter();

    // Shows the text as the notification's body, at once, titled "Tarvo".
    void postLocalNotification(const QString& text);
    // Shows the notification with that title and body after the delay, unless who is signed in
    // changed meanwhile (AccountSession).
    void postLocalNotification(const QString& title, const QString& text, int delayMilliseconds);

    // The clock of the delays; Clock::system() until a test replaces it.
    void setClock(Clock& clock) { m_clock = &clock; }

    // The service's id of the notification last shown; 0 before the first answer.
    uint notificationId() const { return m_notificationId; }
    // A notification is on its way to the service (a later one waits for its answer).
    bool isSending() const { return m_inFlight; }

private:
    UserNotificationCenter();

    // A title and a body.
    using Shown = std::pair<QString, QString>;
    void post(const Shown& notification);
    void send(const Shown& notification);

    Clock* m_clock;

    uint m_notificationId = 0;
    // A notification waits while the one before it is on its way, so that it can replace that one.
    bool m_inFlight = false;
    std::optional<Shown> m_waiting;
};
