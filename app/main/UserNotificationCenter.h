#pragma once

#include <QObject>
#include <QString>
#include <optional>

// Local notifications on the desktop, through the notification service of the session bus
// (org.freedesktop.Notifications). Every notification has the title "Tarvo" and asks for a sound;
// each one replaces the previous one while that is still shown (the program has one notification,
// "TarvoNotification"). Without a session bus or a notification service nothing is shown and
// nothing is reported. Main thread only.
class UserNotificationCenter : public QObject {
    Q_OBJECT
public:
    static inline const QString notificationTitle = QStringLiteral("Tarvo");
    static inline const QString notificationIdentifier = QStringLiteral("TarvoNotification");

    static UserNotificationCenter& defaultCenter();

    // Shows the text as the notification's body, at once.
    void postLocalNotification(const QString& text);

    // The service's id of the notification last shown; 0 before the first answer.
    uint notificationId() const { return m_notificationId; }

private:
    UserNotificationCenter() = default;

    void send(const QString& text);

    uint m_notificationId = 0;
    // A notification waits while the one before it is on its way, so that it can replace that one.
    bool m_inFlight = false;
    std::optional<QString> m_waiting;
};
