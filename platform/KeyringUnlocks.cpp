/*
 * Listens on the session bus for property changes and calls m_unlocked when a collection reports
 * Locked as false. The constructor subscribes to PropertiesChanged from every sender, so
 * propertiesChanged() does the filtering: the interface first, then the property's type and value.
 */
#include "KeyringUnlocks.h"

#include "Logging.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace {

const QString kCollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString kLocked = QStringLiteral("Locked");

} // namespace

KeyringUnlocks::KeyringUnlocks(std::function<void()> unlocked, QObject* parent)
    : QObject(parent)
    , m_unlocked(std::move(unlocked)) {
    // Any sender and any path: only the Secret Service announces the properties of its collections,
    // and naming its bus name would make the bus look its owner up first.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() ||
        !bus.connect(QString(), QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("PropertiesChanged"), this, SLOT(propertiesChanged(QDBusMessage)))) {
        qCDebug(lcPlatform)
            << "KeyringUnlocks: the keyring's unlocks cannot be watched without a session bus";
    }
}

void KeyringUnlocks::propertiesChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.value(0).toString() != kCollectionInterface) {
        return;
    }
    const QVariant changed = arguments.value(1);
    // A map nested in a D-Bus message arrives as a still encoded QDBusArgument, which only
    // qdbus_cast can unpack; a value that is already a map goes through toMap().
    const QVariantMap properties = changed.canConvert<QDBusArgument>()
                                       ? qdbus_cast<QVariantMap>(changed.value<QDBusArgument>())
                                       : changed.toMap();
    const QVariant locked = properties.value(kLocked);
    // When other properties changed, locked is invalid and its toBool() would also be false. The
    // type test keeps such a signal from passing as an unlock.
    if (locked.typeId() == QMetaType::Bool && !locked.toBool() && m_unlocked) {
        qCDebug(lcPlatform) << "KeyringUnlocks: a collection of the keyring was unlocked";
        m_unlocked();
    }
}
