#pragma once

// The desktop's notification service, as far as Notify goes, on a connection of the test's own to
// the session bus. It records the calls of this test program only (other programs of the test
// session may post too).

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId;
        QString summary;
        QString body;
        QVariantMap hints;
        uint answeredId;
    };
    QList<Call> calls;

    // The test's own connection, on which the service is registered.
    static QDBusConnection bus() {
        static QDBusConnection connection =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notifications"));
        return connection;
    }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        Q_UNUSED(appIcon);
        Q_UNUSED(actions);
        Q_UNUSED(timeout);
        const uint id = replacesId != 0 ? replacesId : m_nextId++;
        if (message().service() == QDBusConnection::sessionBus().baseService()) {
            calls.append({appName, replacesId, summary, body, hints, id});
        }
        return id;
    }

private:
    uint m_nextId = 100;
};
