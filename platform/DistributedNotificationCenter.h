#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QDBusMessage;

// The desktop session's notification centre, shared by the programs of the session (Tarvo and its
// launcher): a notification is a signal on the session bus at /com/tarvo/DistributedNotifications,
// interface com.tarvo.DistributedNotifications, whose member is the notification's name and whose
// one string argument is its object. Delivery is asynchronous, on the main thread. Without a bus,
// posting and observing do nothing (one debug line).
class DistributedNotificationCenter : public QObject {
    Q_OBJECT
public:
    static const QString objectPath;    // "/com/tarvo/DistributedNotifications"
    static const QString interfaceName; // "com.tarvo.DistributedNotifications"

    using Handler = std::function<void(const QString& object)>;

    explicit DistributedNotificationCenter(const QDBusConnection& connection = QDBusConnection::sessionBus(),
                                           QObject* parent = nullptr);

    // Sends the notification; false when there is no bus or the name is no valid member name.
    bool post(const QString& name, const QString& object);
    // Calls the handler with the object of every notification of that name; false without a bus.
    bool addObserver(const QString& name, Handler handler);

private slots:
    void received(const QDBusMessage& message);

private:
    QDBusConnection m_connection;
    QHash<QString, Handler> m_handlers;
};
