#include "UserNotificationCenter.h"

#include "platform/AccountSession.h"
#include "platform/Clock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

UserNotificationCenter& UserNotificationCenter::defaultCenter() {
    static UserNotificationCenter* const center = new UserNotificationCenter();
    return *center;
}

UserNotificationCenter::UserNotificationCenter()
    : m_clock(&Clock::system()) {}

void UserNotificationCenter::postLocalNotification(const QString& text) {
    post({notificationTitle, text});
}

void UserNotificationCenter::postLocalNotification(const QString& title, const QString& text,
                                                   int delayMilliseconds) {
    if (delayMilliseconds <= 0) {
        post({title, text});
        return;
    }
    // Its moment passes with the session it was posted in: a "Connected" of the account that signed
    // out meanwhile is not shown.
    const AccountSession::Ref session = AccountSession::current();
    m_clock->after(delayMilliseconds, this, [this, session, shown = Shown{title, text}] {
        if (session->isCurrent()) {
            post(shown);
        }
    });
}

void UserNotificationCenter::post(const Shown& notification) {
    if (m_inFlight) {
        m_waiting = notification; // only the latest is worth showing
        return;
    }
    send(notification);
}

void UserNotificationCenter::send(const Shown& notification) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Shown with a banner and a sound also while the program is in front.
    const QVariantMap hints{{QStringLiteral("sound-name"), QStringLiteral("message-new-instant")}};
    // The notification service reads the body as markup (links, pictures it would load): the text
    // is sent escaped, so that it is shown as written.
    call << notificationTitle << m_notificationId << QString() << notification.first
         << notification.second.toHtmlEscaped() << QStringList() << hints << qint32(-1);
    m_inFlight = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<uint> reply = *finished;
        if (!reply.isError()) {
            m_notificationId = reply.value();
        }
        finished->deleteLater();
        m_inFlight = false;
        if (m_waiting) {
            const Shown next = *m_waiting;
            m_waiting.reset();
            send(next);
        }
    });
}
