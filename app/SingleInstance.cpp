/*
 * Uses ownership of a bus name to tell a first start from a later one. claim() exports this
 * object, requests the name and, when another process holds it, calls Reopen there, which that
 * process turns into the signal reopenRequested. A successful claim also sets the flag that makes
 * the destructor withdraw the object and the name.
 */
#include "SingleInstance.h"

#include "app/AppLog.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

const QString SingleInstance::serviceName = QStringLiteral("com.tarvo.mac");
const QString SingleInstance::objectPath = QStringLiteral("/com/tarvo/mac");
const QString SingleInstance::interfaceName = QStringLiteral("com.tarvo.mac.Application");

SingleInstance::SingleInstance(const QDBusConnection& connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection) {}

SingleInstance::~SingleInstance() {
    // A process that did not get the name has nothing to give back, as claim() has already
    // withdrawn its object.
    if (m_owner) {
        m_connection.unregisterObject(objectPath);
        m_connection.unregisterService(serviceName);
    }
}

SingleInstance::Claim SingleInstance::claim() {
    QDBusConnectionInterface* bus = m_connection.isConnected() ? m_connection.interface() : nullptr;
    if (!bus) {
        qCDebug(lcApp).noquote() << "SingleInstance:"
                                 << QStringLiteral(
                                        "no D-Bus session bus; starting without the single-instance check");
        return Claim::NoBus;
    }
    // The object is in place before the name, so that a second start never finds the name without it.
    if (!m_connection.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots)) {
        // A failure is only logged; the name is still requested, since it alone tells the starts
        // apart.
        qCDebug(lcApp).noquote()
            << "SingleInstance:"
            << QStringLiteral("cannot serve %1: %2").arg(objectPath, m_connection.lastError().message());
    }
    // Without queueing, a taken name is answered at once instead of being handed over when its
    // owner ends. Refusing replacement keeps a later process from taking the name away.
    const auto reply = bus->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                            QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_owner = true;
        return Claim::Owner;
    }
    // The name was not won, so the export made above is undone for both outcomes that remain.
    m_connection.unregisterObject(objectPath);
    if (!reply.isValid()) {
        qCDebug(lcApp).noquote() << "SingleInstance:"
                                 << QStringLiteral("cannot claim %1 (%2); starting anyway")
                                        .arg(serviceName, reply.error().message());
        return Claim::NoBus;
    }
    const QDBusMessage reopen = m_connection.call(
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Reopen")),
        QDBus::Block, 5000);
    // The call blocks for up to 5000 ms. An error or timeout changes only the log: the name has an
    // owner, so the answer is still OtherInstance.
    if (reopen.type() == QDBusMessage::ErrorMessage) {
        qCDebug(lcApp).noquote()
            << "SingleInstance:"
            << QStringLiteral("the running Tarvo did not answer: %1").arg(reopen.errorMessage());
    }
    return Claim::OtherInstance;
}

// Runs in the process that owns the name; the window is left to whoever is connected to the
// signal.
void SingleInstance::Reopen() {
    emit reopenRequested();
}
