#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// The analytics service's client. Events are queued and sent in batches: every flush interval, on
// flush(), and at exit. A batch is one POST of a JSON array to the track address,
//   [{"event": name, "properties": {..., "token", "distinct_id", "time"}}, ...]
// where "time" is the event's own "time" property when it has one (the no-log day start), else the
// moment it was tracked in whole seconds since 1970, and "distinct_id" the event's own when it has
// one (an event of a session that is over), else the identity identify() gave last. People records
// go the same way to the engage address (the track address with its last path segment replaced by
// "engage"):
//   [{"$token", "$distinct_id", "$set": {name: value}}, {"$token", "$distinct_id",
//     "$union": {"$push_tokens": [hex]}}, ...]
//
// The addresses must keep the service address rule (https, or plain http to a loopback host);
// otherwise the client sends nothing and writes one debug line. A batch the service did not take
// for a transport failure or a 5xx status stays queued for the next flush (at most 1000 entries
// are kept, the oldest dropped first); any other answer ends it. Nothing of the queue is written to
// disk or to the debug output. Main thread only.
class AnalyticsClient : public QObject {
    Q_OBJECT
public:
    static constexpr int maximumQueued = 1000;
    static constexpr int batchSize = 50;

    // The main instance: made with the project token, the flush interval in seconds, the instance
    // name and the address of Info.plist's "TarvoAnalyticsURL"; made the analytics layer's sink and
    // identify hook; flushed when the application is about to quit. A second call returns the first
    // instance unchanged.
    static AnalyticsClient* start(const QString& token, int flushIntervalSeconds,
                                  const QString& instanceName);
    // The same with the track address given.
    static AnalyticsClient* start(const QString& token, int flushIntervalSeconds, const QString& instanceName,
                                  const QUrl& trackAddress);
    // None before start().
    static AnalyticsClient* mainInstance();

    AnalyticsClient(const QString& token, int flushIntervalSeconds, const QString& instanceName,
                    const QUrl& trackAddress, QObject* parent = nullptr);
    ~AnalyticsClient() override;

    const QString& instanceName() const { return m_instanceName; }
    // A new UUID text until identify() names the user.
    const QString& distinctId() const { return m_distinctId; }
    bool isSending() const { return m_trackAddress.isValid(); }
    int queuedEvents() const { return static_cast<int>(m_events.size()); }
    int queuedPeopleUpdates() const { return static_cast<int>(m_people.size()); }

    // Later events and people updates carry this distinct id (people records on).
    void identify(const QString& distinctId);
    void track(const QString& event, const QVariantMap& properties);
    // One property of the identified user's people record.
    void peopleSet(const QString& property, const QVariant& value);
    // The push device token of the people record, sent as lower-case hex.
    void addPushDeviceToken(const QByteArray& deviceToken);

    // Sends what is queued; a flush already under way is left to finish.
    void flush();
    // Sends what is queued and runs the event loop until the answers are in or the time is up;
    // true when nothing is left queued or in flight.
    bool flushAndWait(int milliseconds);
    // Ends the network session with whatever is still in flight (a later flush opens a new one).
    void closeNetwork();

    // The engage address that belongs to a track address.
    static QUrl engageAddress(const QUrl& trackAddress);

private:
    void enqueue(QJsonArray& queue, const QJsonObject& entry);
    void send(QJsonArray& queue, const QUrl& address);
    void finished(QNetworkReply* reply, QJsonArray batch, QJsonArray* queue);

    const QString m_token;
    const QString m_instanceName;
    QUrl m_trackAddress;
    QUrl m_engageAddress;
    QString m_distinctId;
    QJsonArray m_events;
    QJsonArray m_people;
    int m_inFlight = 0;
    QTimer m_flushTimer;
    std::unique_ptr<QNetworkAccessManager> m_network;
};
