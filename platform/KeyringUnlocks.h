#pragma once

#include <QObject>
#include <functional>

class QDBusMessage;

// Tells when a collection of the desktop's Secret Service is unlocked, as the service announces it on
// the session bus (its "Locked" property changes to false): a log-in to the desktop, or an unlock
// prompt answered for this program or another. Watching asks nothing of the service and waits on
// nothing. Main thread only.
class KeyringUnlocks : public QObject {
    Q_OBJECT
public:
    // Calls `unlocked` after each unlock from now on, on the main thread, for as long as the watcher
    // lives; without a session bus it never calls.
    explicit KeyringUnlocks(std::function<void()> unlocked, QObject* parent = nullptr);

private slots:
    void propertiesChanged(const QDBusMessage& message);

private:
    std::function<void()> m_unlocked;
};
