/*
 * Queues analytics events and people records in memory and posts them in batches as JSON arrays.
 * start() makes the one shared client and hooks it into MixpanelManager, so each event the manager
 * lets through reaches track() and each identity change reaches identify(). Entries are stamped
 * with the identity when they are queued, then flush() hands both queues to send(), which takes
 * entries out and posts them. finished() counts the answer and puts a batch back when the service
 * did not take it. The queues, the in-flight counter and the network session are shared by these
 * steps without locks, so all of them must run on the main thread.
 */
#include "AnalyticsClient.h"

#include "MixpanelManager.h"
#include "api/ServiceAddress.h"
#include "api/analytics/AnalyticsLog.h"
#include "platform/Bundle.h"
#include "platform/Uuid.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Does not own the client: the application object is its parent and deletes it, and the destroyed
// handler in start() sets this back to null.
AnalyticsClient* mainClient = nullptr;

// The address when it keeps the service address rule, else an invalid one (nothing is sent).
QUrl checkedAddress(const QUrl& address) {
    if (!address.isValid() || !ServiceAddress::isAllowed(address)) {
        qCDebug(lcAnalytics).noquote()
            << "AnalyticsClient:"
            << QStringLiteral("the analytics address is not usable; no events are sent");
        return QUrl();
    }
    return address;
}

} // namespace

AnalyticsClient* AnalyticsClient::start(const QString& token, int flushIntervalSeconds,
                                        const QString& instanceName) {
    const QString address =
        Bundle::main().infoString(QStringLiteral("TarvoAnalyticsURL")).value_or(QString());
    // Without the Info.plist entry the QUrl is empty and therefore invalid; the client is still
    // made, but queues and sends nothing.
    return start(token, flushIntervalSeconds, instanceName, QUrl(address));
}

AnalyticsClient* AnalyticsClient::start(const QString& token, int flushIntervalSeconds,
                                        const QString& instanceName, const QUrl& trackAddress) {
    if (mainClient) {
        return mainClient;
    }
    mainClient = new AnalyticsClient(token, flushIntervalSeconds, instanceName, trackAddress,
                                     QCoreApplication::instance());
    // The sink and identify hooks below capture the raw client pointer, so they must be taken out
    // when the client goes. An empty sink makes the manager fall back to its debug sink.
    QObject::connect(mainClient, &QObject::destroyed, [] {
        mainClient = nullptr;
        MixpanelManager::shared().setSink({});
        MixpanelManager::shared().setIdentify({});
    });
    AnalyticsClient* client = mainClient;
    MixpanelManager::shared().setSink(
        [client](const QString& event, const QVariantMap& properties) { client->track(event, properties); });
    MixpanelManager::shared().setIdentify(
        [client](const QString& distinctId) { client->identify(distinctId); });
    if (QCoreApplication::instance()) {
        // The client is the context object, so this connection ends with it and the handler cannot
        // run on a deleted client.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, client, [client] {
            // Quitting is held up for about one second at most. Entries still queued after that
            // are lost, as they exist only in memory.
            client->flushAndWait(1000);
            // The network session's worker thread hands its last objects back
            // through the event loop: the session goes while the loop still
            // exists, not when the application object is torn down.
            client->closeNetwork();
        });
    }
    return mainClient;
}

AnalyticsClient* AnalyticsClient::mainInstance() {
    return mainClient;
}

// m_engageAddress is derived from m_trackAddress, so the track address must stay declared before
// it in the class: members are initialised in the order of declaration.
AnalyticsClient::AnalyticsClient(const QString& token, int flushIntervalSeconds, const QString& instanceName,
                                 const QUrl& trackAddress, QObject* parent)
    : QObject(parent)
    , m_token(token)
    , m_instanceName(instanceName)
    , m_trackAddress(checkedAddress(trackAddress))
    , m_engageAddress(m_trackAddress.isValid() ? engageAddress(m_trackAddress) : QUrl())
    , m_distinctId(Uuid::makeString()) {
    // At least one second: an interval of 0 or less would otherwise make the timer fire without
    // pause. 0 gives 1000 ms, 60 gives 60000 ms.
    m_flushTimer.setInterval(std::max(1, flushIntervalSeconds) * 1000);
    connect(&m_flushTimer, &QTimer::timeout, this, &AnalyticsClient::flush);
    m_flushTimer.start();
}

// Defined here, where QNetworkAccessManager is a complete type; the header only declares it, and
// the unique_ptr could not delete it there.
AnalyticsClient::~AnalyticsClient() = default;

QUrl AnalyticsClient::engageAddress(const QUrl& trackAddress) {
    QUrl engage = trackAddress;
    QString path = engage.path();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Keeps everything up to and including the last slash: "/v1/track" has it at index 3, left(4)
    // gives "/v1/", and the result is "/v1/engage". Host, port and query stay as they are in the
    // copy.
    path = path.left(slash + 1) + QStringLiteral("engage");
    engage.setPath(path);
    return engage;
}

// Entries already queued keep the identity they were built with; only later ones get the new one.
void AnalyticsClient::identify(const QString& distinctId) {
    m_distinctId = distinctId;
}

void AnalyticsClient::enqueue(QJsonArray& queue, const QJsonObject& entry) {
    // Nothing may pile up for an address that send() will refuse.
    if (!m_trackAddress.isValid()) {
        return;
    }
    queue.append(entry);
    while (queue.size() > maximumQueued) {
        queue.removeFirst();
    }
}

void AnalyticsClient::track(const QString& event, const QVariantMap& properties) {
    QJsonObject sent = QJsonObject::fromVariantMap(properties);
    // The token replaces a property of the same name, whereas "distinct_id" and "time" below are
    // only filled in when the caller gave none.
    sent.insert(QStringLiteral("token"), m_token);
    // An event that names its own identity (one of a session that is over) keeps it.
    if (!properties.contains(QStringLiteral("distinct_id"))) {
        sent.insert(QStringLiteral("distinct_id"), m_distinctId);
    }
    if (!properties.contains(QStringLiteral("time"))) {
        sent.insert(QStringLiteral("time"), QDateTime::currentSecsSinceEpoch());
    }
    enqueue(m_events, QJsonObject{{QStringLiteral("event"), event}, {QStringLiteral("properties"), sent}});
}

void AnalyticsClient::peopleSet(const QString& property, const QVariant& value) {
    enqueue(m_people, QJsonObject{
                          {QStringLiteral("$token"), m_token},
                          {QStringLiteral("$distinct_id"), m_distinctId},
                          {QStringLiteral("$set"), QJsonObject{{property, QJsonValue::fromVariant(value)}}},
                      });
}

void AnalyticsClient::addPushDeviceToken(const QByteArray& deviceToken) {
    const QJsonArray tokens{QString::fromLatin1(deviceToken.toHex())};
    enqueue(m_people, QJsonObject{
                          {QStringLiteral("$token"), m_token},
                          {QStringLiteral("$distinct_id"), m_distinctId},
                          {QStringLiteral("$union"), QJsonObject{{QStringLiteral("$push_tokens"), tokens}}},
                      });
}

void AnalyticsClient::flush() {
    send(m_events, m_trackAddress);
    send(m_people, m_engageAddress);
}

bool AnalyticsClient::flushAndWait(int milliseconds) {
    flush();
    const QDeadlineTimer deadline(milliseconds);
    // m_inFlight also counts batches of earlier flushes, so these are waited for too. User input
    // is kept out, so no new user action starts inside this nested loop, and the 20 ms limit lets
    // the deadline be checked between passes.
    while (m_inFlight > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    // An empty counter alone is not enough: finished() may have put a failed batch back into its
    // queue.
    return m_inFlight == 0 && m_events.isEmpty() && m_people.isEmpty();
}

void AnalyticsClient::closeNetwork() {
    // Deletes the replies along with the session. Their batches had already left the queue, so
    // they are dropped, and with no reply left to lower the counter it is reset by hand.
    m_network.reset();
    m_inFlight = 0; // the replies went with the session
}

void AnalyticsClient::send(QJsonArray& queue, const QUrl& address) {
    if (!address.isValid()) {
        return;
    }
    // Made on first use, and again when a flush follows closeNetwork().
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
    }
    // Empties the whole queue without waiting for answers: 120 entries become three requests of
    // 50, 50 and 20.
    while (!queue.isEmpty()) {
        QJsonArray batch;
        while (!queue.isEmpty() && batch.size() < batchSize) {
            batch.append(queue.takeAt(0));
        }
        QNetworkRequest request(address);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // A request that stalls for 30 seconds is aborted; finished() then still runs, so
        // m_inFlight comes down again.
        request.setTransferTimeout(30000);
        QNetworkReply* reply = m_network->post(request, QJsonDocument(batch).toJson(QJsonDocument::Compact));
        ++m_inFlight;
        // The lambda holds the only remaining copy of the entries, and the queue's address tells
        // finished() where to return them. Both queues are members, and the connection ends with
        // this object, so the pointer stays valid.
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, batch, target = &queue] { finished(reply, batch, target); });
    }
}

void AnalyticsClient::finished(QNetworkReply* reply, QJsonArray batch, QJsonArray* queue) {
    --m_inFlight;
    reply->deleteLater();
    // Without an HTTP answer the attribute is unset and converts to 0, which stands for a
    // transport failure below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status <= 299) {
        return;
    }
    if (status == 0 || status >= 500) {
        // Not taken: back to the front of the queue for the next flush, the oldest dropped first
        // when the queue is full.
        for (qsizetype i = batch.size() - 1; i >= 0; --i) {
            // Going backwards keeps the order: batch [a, b] before queue [c] gives [b, c], then
            // [a, b, c].
            queue->prepend(batch.at(i));
        }
        // The returned entries are now at the front, so they go first: 1000 waiting plus 50
        // returned makes 1050, and the 50 returned ones are removed.
        while (queue->size() > maximumQueued) {
            queue->removeFirst();
        }
        qCDebug(lcAnalytics).noquote()
            << "AnalyticsClient:"
            << QStringLiteral("%1 entries were not taken (status %2); they wait for the next flush")
                   .arg(batch.size())
                   .arg(status);
        return;
    }
    qCDebug(lcAnalytics).noquote()
        << "AnalyticsClient:"
        << QStringLiteral("%1 entries were refused (status %2)").arg(batch.size()).arg(status);
}
