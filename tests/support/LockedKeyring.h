#pragma once

// The session's login keyring locked, with an unlock prompter that never answers, until the test
// unlocks it as a log-in to the desktop would.
//
// gnome-keyring asks a prompter on the session bus ("org.gnome.keyring.SystemPrompter") to show
// its unlock prompt. This stands in for that prompter on a bus connection of its own: it accepts
// every prompt and never answers, so a call that needs the keyring unlocked stays open for as long
// as the test likes. endPrompts() takes the prompter off the bus, which gnome-keyring reads as a
// dismissed prompt. For test programs that run in a session of their own (OWN_SESSION): the login
// keyring stays locked until the session ends.
#include "TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <memory>

namespace TestSupport {

class LockedKeyring {
public:
    ~LockedKeyring() { endPrompts(); }

    // Takes the prompter's name, then locks the login collection; false when either failed.
    bool lock() {
        m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QDBusConnection::SessionBus, QStringLiteral("tarvo-test-prompter")));
        if (!m_connection->isConnected() ||
            !m_connection->registerVirtualObject(QStringLiteral("/org/gnome/keyring/Prompter"),
                                                 &m_prompter) ||
            !m_connection->registerService(QStringLiteral("org.gnome.keyring.SystemPrompter"))) {
            qWarning() << "LockedKeyring: the prompter could not take its place:"
                       << m_connection->lastError();
            return false;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
        call << QVariant::fromValue(QList<QDBusObjectPath>{
            QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qWarning() << "LockedKeyring: the login collection could not be locked:" << reply;
            return false;
        }
        return true;
    }

    // Unlocks the login collection with the password the session made it with
    // (scripts/headless-session.sh), as a log-in to the desktop would, without a prompt: through
    // gnome-keyring's own interface, which takes the password over a plain session of this
    // connection. False when the collection is still locked.
    bool unlock() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QString service = QStringLiteral("org.freedesktop.secrets");
        const QString login = QStringLiteral("/org/freedesktop/secrets/collection/login");
        QDBusMessage open = QDBusMessage::createMethodCall(
            service, QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("OpenSession"));
        open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
        const QDBusMessage opened = bus.call(open);
        if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() != 2) {
            qWarning() << "LockedKeyring: no session for the password:" << opened;
            return false;
        }
        const QDBusObjectPath session = opened.arguments().at(1).value<QDBusObjectPath>();
        QDBusArgument secret;
        secret.beginStructure();
        secret << session << QByteArray() << QByteArrayLiteral("throwaway-test-password")
               << QStringLiteral("text/plain");
        secret.endStructure();
        QDBusMessage unlock = QDBusMessage::createMethodCall(
            service, QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
            QStringLiteral("UnlockWithMasterPassword"));
        unlock << QVariant::fromValue(QDBusObjectPath(login)) << QVariant::fromValue(secret);
        const QDBusMessage unlocked = bus.call(unlock);
        if (unlocked.type() != QDBusMessage::ReplyMessage) {
            qWarning() << "LockedKeyring: the login collection could not be unlocked:" << unlocked;
            return false;
        }
        QDBusMessage locked = QDBusMessage::createMethodCall(
            service, login, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        locked << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
        const QDBusMessage state = bus.call(locked);
        return state.type() == QDBusMessage::ReplyMessage && !state.arguments().isEmpty() &&
               !state.arguments().at(0).value<QDBusVariant>().variant().toBool();
    }

    // The prompts gnome-keyring began with this prompter.
    int promptsBegun() const { return m_prompter.begun; }

    // The prompter leaves the bus: every open prompt ends as dismissed.
    void endPrompts() {
        if (m_connection) {
            m_connection->unregisterObject(QStringLiteral("/org/gnome/keyring/Prompter"));
            m_connection.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("tarvo-test-prompter"));
        }
    }

private:
    class SilentPrompter : public QDBusVirtualObject {
    public:
        QString introspect(const QString&) const override {
            return QStringLiteral(R"(<interface name="org.gnome.keyring.internal.Prompter">
  <method name="BeginPrompting"><arg name="callback" type="o" direction="in"/></method>
  <method name="PerformPrompt"><arg name="callback" type="o" direction="in"/>
    <arg name="type" type="s" direction="in"/><arg name="properties" type="a{sv}" direction="in"/>
    <arg name="exchange" type="s" direction="in"/></method>
  <method name="StopPrompting"><arg name="callback" type="o" direction="in"/></method>
</interface>)");
        }
        // Every call is acknowledged; the prompt's answer (a call back to the keyring) never comes.
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
            if (message.member() == QLatin1String("BeginPrompting")) {
                ++begun;
            }
            connection.send(message.createReply());
            return true;
        }
        int begun = 0;
    };

    SilentPrompter m_prompter;
    std::unique_ptr<QDBusConnection> m_connection;
};

// The files under HOME whose bytes hold the text: a secret the keyring refused is kept in memory
// only, never written.
inline QStringList filesHolding(const QString& text) {
    QStringList found;
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8())) {
            found.append(file.fileName());
        }
    }
    return found;
}

} // namespace TestSupport
