#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

// A notification: its name, the object that posted it (any value) and a user-info map.
struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// The process's notification centre. Delivery is synchronous, on the thread that posts (the main
// thread in this program), in the order observers were added. An observer lives as long as the
// QObject it was added for, so a screen that goes away stops receiving without bookkeeping.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Observes every notification with the name, for as long as owner lives.
    void addObserver(QObject* owner, const QString& name, Handler handler);
    // Stops all of owner's observations, or only those of one name.
    void removeObserver(QObject* owner, const QString& name = QString());

    void post(const QString& name, const QVariant& object = QVariant(), const QVariantMap& userInfo = {});

    // Number of live observers of a name (for diagnostics and tests).
    int observerCount(const QString& name) const;

private:
    struct Entry {
        quint64 id;
        QPointer<QObject> owner;
        QString name;
        Handler handler;
    };
    void forget(QObject* owner);

    std::vector<Entry> m_entries;
    QHash<QObject*, QMetaObject::Connection> m_watched;
    quint64 m_nextId = 1;
};
