/*
 * Collects the bytes of each connection until a whole request is there, records it, asks the
 * responder for an Answer and then writes that at once, byte by byte, or after releaseHeld(). All
 * of this runs in Qt signal handlers, so the test must let the event loop run for anything to
 * arrive. The responder is consulted once per request, when the request completes, so it has to be
 * set before then.
 */
#pragma once

// A bare HTTP peer on 127.0.0.1 for tests where the exact bytes matter: it records every request
// as it crossed the socket and answers with whatever bytes the test scripts.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

struct RawRequest {
    QByteArray requestLine;                           // "POST /api/x HTTP/1.1"
    QList<std::pair<QByteArray, QByteArray>> headers; // in wire order, values as sent after ": "
    QByteArray body;

    // value() gives an empty array past the end, so a short request line yields an empty method or
    // target instead of an out-of-range read.
    QByteArray method() const { return requestLine.split(' ').value(0); }
    QByteArray target() const { return requestLine.split(' ').value(1); }
    // A header sent with an empty value still counts, because its empty value is an entry in the
    // list.
    bool hasHeader(const QByteArray& name) const { return !values(name).isEmpty(); }
    QList<QByteArray> values(const QByteArray& name) const {
        QList<QByteArray> out;
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) {
                out.append(value);
            }
        }
        return out;
    }
    // Letter case and duplicates are kept, so a test can check the exact spelling sent.
    QList<QByteArray> names() const {
        QList<QByteArray> out;
        for (const auto& header : headers) {
            out.append(header.first);
        }
        return out;
    }
};

class RawHttpServer : public QObject {
public:
    // What to send back for a request; the connection closes after it when close is set. An
    // empty reply with close unset sends nothing at all (the request hangs).
    struct Answer {
        QByteArray bytes;
        bool close = false;
        int dripMs = 0;    // > 0: send one byte every dripMs
        bool hold = false; // kept until releaseHeld(), as a back end that answers late
    };
    using Responder = std::function<Answer(const RawRequest&)>;

    // The connection stays open by default, so the client needs Content-Length to know where the
    // body ends; it counts bytes, 2 for "{}".
    static QByteArray jsonReply(const QByteArray& json, int status = 200) {
        return "HTTP/1.1 " + QByteArray::number(status) +
               " X\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(json.size()) +
               "\r\n\r\n" + json;
    }

    RawHttpServer() {
        // Port 0 lets the system pick a free port; port() and the URLs built from it read the
        // number back.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is drained.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, this,
                                 [this, socket] { onReadyRead(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    QString baseURL() const { return origin() + QStringLiteral("/api/"); }

    void setResponder(Responder responder) { m_responder = std::move(responder); }
    const QList<RawRequest>& requests() const { return m_requests; }
    void clear() { m_requests.clear(); }
    // Sends every held answer, in the order the requests came.
    void releaseHeld() {
        // The list is emptied before sending, so an answer held meanwhile goes into a fresh list
        // and waits for the next release.
        const auto held = std::exchange(m_held, {});
        for (const auto& [socket, reply] : held) {
            // The pointer is null once the client has disconnected and its socket was deleted;
            // that answer is dropped.
            if (socket) {
                answer(socket, reply);
            }
        }
    }
    // Includes answers whose client has since disconnected.
    qsizetype heldCount() const { return m_held.size(); }

private:
    void onReadyRead(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // A single read may bring several requests or only part of one, so the loop runs until the
        // buffer holds no complete request.
        while (true) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            RawRequest request;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            request.requestLine = lines.value(0).trimmed();
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                QByteArray line = lines[i];
                // The last header line has no '\r', since the cut at "\r\n\r\n" already took it
                // off.
                line.chop(line.endsWith('\r') ? 1 : 0);
                const qsizetype colon = line.indexOf(':');
                QByteArray value = line.mid(colon + 1);
                // Only one space goes: "X-A:  b" is recorded with the value " b".
                if (value.startsWith(' ')) {
                    value.remove(0, 1); // the separator after the colon; the value keeps the rest
                }
                request.headers.append({line.left(colon), value});
                if (line.left(colon).compare("content-length", Qt::CaseInsensitive) == 0) {
                    length = value.trimmed().toLongLong();
                }
            }
            // The 4 is the blank line's "\r\n\r\n". With end at 60 and a length of 10, 74 bytes
            // are needed; until then the buffer stays untouched and the headers are parsed again
            // on the next read.
            if (buffer.size() < end + 4 + length) {
                return;
            }
            request.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            // Recorded before the responder runs, so the responder already finds this request in
            // requests().
            m_requests.append(request);
            const Answer reply = m_responder ? m_responder(request) : Answer{jsonReply("{}")};
            if (reply.hold) {
                m_held.append({QPointer<QTcpSocket>(socket), reply});
            } else {
                answer(socket, reply);
            }
        }
    }

    void answer(QTcpSocket* socket, const Answer& answer) {
        if (answer.dripMs > 0) {
            // The timer belongs to the socket and ends with it, so no byte is written to a deleted
            // socket.
            auto* timer = new QTimer(socket);
            // The count is shared because the lambda's own copies are const. Three bytes at 10 ms
            // go out at about 10, 20 and 30 ms, and the fourth tick stops the timer.
            auto sent = std::make_shared<qsizetype>(0);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, bytes = answer.bytes] {
                if (*sent < bytes.size()) {
                    socket->write(bytes.mid((*sent)++, 1));
                } else {
                    timer->stop();
                }
            });
            timer->start(answer.dripMs);
            return;
        }
        socket->write(answer.bytes);
        if (answer.close) {
            socket->flush();
            // Bytes still waiting are written before the connection closes, so the client gets the
            // whole answer.
            socket->disconnectFromHost();
        }
    }

    QTcpServer m_server;
    Responder m_responder;
    QList<RawRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<std::pair<QPointer<QTcpSocket>, Answer>> m_held;
};
