#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// One download of a picture from outside, within its bounds: a body past the size cap (announced,
// or taken as it arrives), a pause in the transfer longer than the time-out, a transfer not over by
// the deadline, or an error ends it as a failure. It ends once, whatever ends it: `arrived` or
// `failed` is emitted once, and the reply is ended once, on a later turn of the event loop, outside
// every signal of its own (Qt's time-out aborts the reply itself, and an abort from within the
// error signal an abort emits would report a second error), then deleted.
//
// Its connection does not outlive it: Qt opens a host's connections before it pairs them with
// requests, and keeps them open for later requests; one whose request ended meanwhile (its time-out
// passed while the connection was made, or while a server held its handshake) would stay open, and
// counts against the host's limit of connections as long as it does. So the connections of the
// downloads are kept only while a download of their host runs.
//
// Lives as long as its reply (it is the reply's child), which is deleted once it has ended.
class BoundedDownload : public QObject {
    Q_OBJECT
public:
    struct Bounds {
        qint64 sizeCap;
        // The longest pause in a transfer.
        int transferTimeoutMs;
        // The longest a whole download takes, from the request to the last byte.
        int deadlineMs;
    };

    // Starts the download of the request (its own attributes kept, the bounds added).
    static BoundedDownload* start(QNetworkAccessManager& network, QNetworkRequest request,
                                  const Bounds& bounds);

signals:
    // The body, of a reply of status 2xx within the size cap.
    void arrived(const QByteArray& body);
    void failed(const QString& why);

private:
    BoundedDownload(QNetworkReply* reply, const Bounds& bounds);

    void take();
    void finish();
    void fail(const QString& why);
    // Lets the reply go: ended on a later turn of the event loop, then deleted.
    void letGo();
    QString tooLarge(qint64 bytes) const;

    QNetworkReply* m_reply;
    qint64 m_sizeCap;
    QByteArray m_body;
    bool m_ended = false;
};
