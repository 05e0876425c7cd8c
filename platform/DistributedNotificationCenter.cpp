/*
 * Carries named notifications between programs as session-bus signals. post() sends one signal;
 * addObserver() subscribes to the name's signal on the bus and files the handler in m_handlers,
 * where received() finds it again by the signal's member name.
 */
#include "DistributedNotificationCenter.h"

#include "Logging.h"

#include <QDBusMessage>

const QString DistributedNotificationCenter::objectPath =
    QStringLiteral("/com/tarvo/DistributedNotifications");
const QString DistributedNotificationCenter::interfaceName =
    QStringLiteral("com.tarvo.DistributedNotifications");

DistributedNotificationCenter::DistributedNotificationCenter(const QDBusConnection& connection,
                                                             QObject* parent)
    : QObject(parent)
    , m_connection(connection) {}

bool DistributedNotificationCenter::post(const QString& name, const QString& object) {
    if (!m_connection.isConnected()) {
        qCDebug(lcPlatform) << "no session bus; the notification" << name << "is not sent";
        return false;
    }
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, interfaceName, name);
    signal << object;
    return m_connection.send(signal);
}

bool DistributedNotificationCenter::addObserver(const QString& name, Handler handler) {
    if (!m_connection.isConnected()) {
        qCDebug(lcPlatform) << "no session bus; the notification" << name << "is not observed";
        return false;
    }
    // A name already in m_handlers has its subscription, so connect() is skipped for it. The empty
    // service name accepts the signal from any sender.
    if (!m_handlers.contains(name) && !m_connection.connect(QString(), objectPath, interfaceName, name, this,
                                                            SLOT(received(QDBusMessage)))) {
        return false;
    }
    // insert() replaces: a second handler for the same name takes the place of the first.
    m_handlers.insert(name, std::move(handler));
    return true;
}

void DistributedNotificationCenter::received(const QDBusMessage& message) {
    const auto it = m_handlers.constFind(message.member());
    if (it == m_handlers.cend()) {
        return;
    }
    const QList<QVariant> arguments = message.arguments();
    // value(0) is an invalid QVariant when the signal carries no arguments, so a missing or
    // non-string object reaches the handler as an empty string.
    const QVariant object = arguments.value(0);
    (*it)(object.typeId() == QMetaType::QString ? object.toString() : QString());
}
