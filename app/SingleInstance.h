#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// One Tarvo per desktop session. The program owns the session-bus name of its bundle identifier
// ("com.tarvo.mac") and serves the method Reopen at /com/tarvo/mac (interface
// "com.tarvo.mac.Application"). A second start finds the name taken, asks the owner to bring its
// window to the front and ends. Without a session bus the program starts as the only one (one debug
// line). Main thread only.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.tarvo.mac.Application")
public:
    static const QString serviceName; // "com.tarvo.mac"
    static const QString objectPath;  // "/com/tarvo/mac"
    static const QString interfaceName;

    // connection: the bus to claim the name on (the session bus by default).
    explicit SingleInstance(const QDBusConnection& connection = QDBusConnection::sessionBus(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Claim {
        Owner,         // this process owns the name now
        NoBus,         // no session bus: start anyway
        OtherInstance, // another process owns it; it was asked to reopen
    };
    Claim claim();

public slots:
    // Called over the bus by a second start.
    Q_SCRIPTABLE void Reopen();

signals:
    void reopenRequested();

private:
    QDBusConnection m_connection;
    bool m_owner = false;
};
