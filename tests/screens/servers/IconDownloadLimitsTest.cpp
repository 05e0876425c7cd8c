// The channel icon's download is bounded: a body past the size cap (announced or not, or without
// end), a stalled transfer, one that trickles past the deadline and an error reply end the request
// and leave the placeholder, and the client lets go of every connection it opened, a host that holds
// the handshake too. The peers are loopback servers that stream as much as they are let, or hold
// what they are sent, and see when the client lets go.
#include "LogCapture.h"
#include "PictureBytes.h"
#include "TestSupport.h"
#include "outside/picture/PictureDecoderWorker.h"
#include "screens/servers/CollectionViewItem.h"
#include "screens/servers/RemoteImageLoader.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace {

using namespace PictureBytes;

// Answers every request by its path:
//   /endless        chunked body that never ends
//   /large-announced  a Content-Length of the body size, then the body
//   /announced-then-stalled  a Content-Length of the body size, a few bytes, then nothing
//   /large-unannounced  no length, the body size, closed at the end
//   /stalled        headers and a few bytes, then nothing
//   /drip           no length, then one byte every 20 ms for ever
//   /missing        a 404 with a short body
class StreamingPeer : public QObject {
public:
    // The most the peer's socket object holds unsent: it is topped up while it holds no more than
    // the write-ahead, a chunk at a time.
    static constexpr qint64 kWriteAhead = 64 * 1024;
    static constexpr qint64 kChunk = 16 * 1024;
    static constexpr qint64 kMostUnsentInTheSocketObject = kWriteAhead + kChunk;

    explicit StreamingPeer(qint64 bodySize)
        : m_bodySize(bodySize) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                // A small send buffer of a fixed size, which the kernel then does not grow: what it
                // may hold is the size it reports back.
                socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, int(kWriteAhead));
                m_sendBufferSize =
                    std::max(m_sendBufferSize,
                             socket->socketOption(QAbstractSocket::SendBufferSizeSocketOption).toLongLong());
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRequest(socket); });
                connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feed(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    ++m_clientsGone;
                    socket->deleteLater();
                });
            }
        });
    }

    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    int requests() const { return m_requests; }
    // The connections the client opened, and those of them it closed.
    int connections() const { return m_connections; }
    int clientsGone() const { return m_clientsGone; }
    // Body bytes handed to the peer's sockets.
    qint64 bytesSent() const { return m_sent; }
    // The largest send buffer the kernel gave a socket of the peer.
    qint64 sendBufferSize() const { return m_sendBufferSize; }

private:
    void onRequest(QTcpSocket* socket) {
        m_buffer[socket] += socket->readAll();
        if (!m_buffer[socket].contains("\r\n\r\n")) {
            return;
        }
        ++m_requests;
        const QByteArray path = m_buffer[socket].split(' ').value(1);
        m_path[socket] = path;
        if (path == "/missing") {
            socket->write(
                "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 7\r\n\r\nmissing");
            return;
        }
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n";
        if (path == "/endless") {
            head += "Transfer-Encoding: chunked\r\n";
        } else if (path == "/large-announced" || path == "/announced-then-stalled") {
            head += "Content-Length: " + QByteArray::number(m_bodySize) + "\r\n";
        } else if (path == "/large-unannounced" || path == "/drip") {
            head += "Connection: close\r\n";
        }
        socket->write(head + "\r\n");
        if (path == "/stalled" || path == "/announced-then-stalled") {
            socket->write(QByteArray(10, 'x'));
            return;
        }
        if (path == "/drip") {
            auto* drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [this, socket] {
                socket->write("x");
                ++m_sent;
            });
            drip->start(20);
            return;
        }
        feed(socket);
    }

    // Keeps the socket's buffer topped up while the client reads.
    void feed(QTcpSocket* socket) {
        const QByteArray path = m_path.value(socket);
        if (path == "/stalled" || path == "/announced-then-stalled" || path == "/drip" ||
            path == "/missing" || path.isEmpty() || socket->bytesToWrite() > kWriteAhead) {
            return;
        }
        const QByteArray chunk(kChunk, 'x');
        if (path == "/endless") {
            socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
            m_sent += chunk.size();
            return;
        }
        const qint64 left = m_bodySize - m_bodyWritten[socket];
        if (left <= 0) {
            if (path == "/large-unannounced") {
                socket->disconnectFromHost();
            }
            return;
        }
        const QByteArray piece = chunk.left(std::min<qint64>(left, chunk.size()));
        socket->write(piece);
        m_bodyWritten[socket] += piece.size();
        m_sent += piece.size();
    }

    QTcpServer m_server;
    qint64 m_bodySize;
    QHash<QTcpSocket*, QByteArray> m_buffer;
    QHash<QTcpSocket*, QByteArray> m_path;
    QHash<QTcpSocket*, qint64> m_bodyWritten;
    int m_requests = 0;
    int m_connections = 0;
    int m_clientsGone = 0;
    qint64 m_sent = 0;
    qint64 m_sendBufferSize = 0;
};

// A certificate of its own for 127.0.0.1, made for the run, and its key.
struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

TlsIdentity makeTlsIdentity() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(certificate, key, EVP_sha256());
    const auto pem = [](const auto& write) {
        BIO* memory = BIO_new(BIO_s_mem());
        write(memory);
        char* data = nullptr;
        const long size = BIO_get_mem_data(memory, &data);
        const QByteArray text(data, size);
        BIO_free(memory);
        return text;
    };
    TlsIdentity identity{
        QSslCertificate(pem([&](BIO* out) { PEM_write_bio_X509(out, certificate); })),
        QSslKey(
            pem([&](BIO* out) { PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr); }),
            QSsl::Ec)};
    X509_free(certificate);
    EVP_PKEY_free(key);
    return identity;
}

// An https host of channel icons that takes every connection and, until it is told to serve, never
// answers a handshake (as a host that stalls); then it answers every new connection's handshake with
// its own certificate and every request with the icon. It sees every connection close.
class TlsIconPeer : public QTcpServer {
public:
    TlsIconPeer()
        : m_identity(makeTlsIdentity()) {
        listen(QHostAddress::LocalHost, 0);
    }

    QString url(const QString& path) const {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    const QSslCertificate& certificate() const { return m_identity.certificate; }
    void serve(const QByteArray& icon) { m_icon = icon; }
    int connections() const { return m_connections; }
    int open() const { return m_connections - m_closed; }
    int requests() const { return m_requests; }

protected:
    void incomingConnection(qintptr descriptor) override {
        ++m_connections;
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            ++m_closed;
            socket->deleteLater();
        });
        if (m_icon.isEmpty()) {
            return; // the client's hello is never answered
        }
        socket->setLocalCertificate(m_identity.certificate);
        socket->setPrivateKey(m_identity.key);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] {
            m_pending[socket] += socket->readAll();
            if (m_pending[socket].contains("\r\n\r\n")) {
                m_pending.remove(socket);
                ++m_requests;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                              QByteArray::number(m_icon.size()) + "\r\n\r\n" + m_icon);
            }
        });
        socket->startServerEncryption();
    }

private:
    TlsIdentity m_identity;
    QByteArray m_icon;
    QHash<QSslSocket*, QByteArray> m_pending;
    int m_connections = 0;
    int m_closed = 0;
    int m_requests = 0;
};

// The most a TCP socket's receive queue can hold on this machine, or -1 when it cannot be read: the
// kernel grows a socket's receive buffer by itself up to tcp_rmem's maximum, and a program that sets
// the size itself gets at most twice rmem_max.
qint64 receiveBufferLimit() {
    const auto field = [](const char* path, int index) -> qint64 {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly)) {
            return -1;
        }
        bool ok = false;
        const qint64 value = file.readAll().simplified().split(' ').value(index).toLongLong(&ok);
        return ok ? value : -1;
    };
    const qint64 grown = field("/proc/sys/net/ipv4/tcp_rmem", 2);
    const qint64 set = field("/proc/sys/net/core/rmem_max", 0);
    return grown < 0 || set < 0 ? -1 : std::max(grown, 2 * set);
}

// A large, endless, stalled or trickling body, or an error reply, ends the request with the
// placeholder, and the client lets go of its connection. Each reply is ended once: Qt warns of a
// reply ended twice, and no line but the loader's own is written.
TEST(IconDownloadLimits, ALargeEndlessStalledOrTricklingBodyEndsTheRequestWithThePlaceholder) {
    const qint64 cap = RemoteImageLoader::kDefaultSizeCap;
    const int timeout = RemoteImageLoader::kDefaultTransferTimeoutMs;
    const int deadline = RemoteImageLoader::kDefaultDownloadDeadlineMs;
    // Longer than any wait of the test: a limit that must not be what ends the case.
    const int never = 10 * 60 * 1000;
    struct Case {
        const char* path;
        int timeoutMs;
        int deadlineMs;
    } cases[] = {
        {"/endless", timeout, deadline},
        {"/large-announced", timeout, deadline},
        // Only the announced length can end this one: no more bytes come, and nothing times out.
        {"/announced-then-stalled", never, never},
        {"/large-unannounced", timeout, deadline},
        // The time-out injected short, so that the stall is seen at once.
        {"/stalled", 100, never},
        // Each byte comes well within the time-out; the deadline, injected short, ends it.
        {"/drip", timeout, 300},
        {"/missing", timeout, deadline},
    };
    // Reading stopped near the cap, not at the end of the body. The body bytes the peer handed to its
    // socket are what the client process took plus what the buffers between held:
    // - the client process at most four caps: the loader lets go once its body passes the cap, after
    //   a batch of at most the reply's read buffer (the cap), and the HTTP layers beneath the reply
    //   hold at most that read buffer each;
    // - the client's kernel at most its socket's receive buffer, which the kernel may grow by itself
    //   to tens of megabytes on loopback (receiveBufferLimit), more the faster the client reads;
    // - the peer's kernel at most the peer socket's send buffer, small and fixed (StreamingPeer);
    // - the peer's socket object at most its write-ahead.
    // The body outgrows all of that together, so a loader that reads the whole body is seen however
    // the machine tunes its buffers, and one that stops at the cap passes however busy the machine is.
    const qint64 receiveLimit = receiveBufferLimit();
    ASSERT_GT(receiveLimit, 0) << "the kernel's receive buffer limits cannot be read";
    const qint64 taken = 4 * cap;
    const qint64 bodySize = std::max(64 * cap, 3 * (taken + receiveLimit));
    for (const Case& c : cases) {
        const LogCapture capture;
        StreamingPeer peer(bodySize);
        PictureDecoderWorker decoder;
        RemoteImageLoader loader(CollectionViewItem::iconSize, decoder, std::nullopt);
        loader.setTransferTimeout(c.timeoutMs);
        loader.setDownloadDeadline(c.deadlineMs);
        QSignalSpy loaded(&loader, &RemoteImageLoader::imageLoaded);
        QSignalSpy failed(&loader, &RemoteImageLoader::imageFailed);
        const QUrl address(peer.url(QString::fromLatin1(c.path)));

        EXPECT_TRUE(loader.image(address).isNull()) << c.path;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !failed.isEmpty(); }))
            << c.path << " sent " << peer.bytesSent();
        EXPECT_EQ(loader.state(address), RemoteImageLoader::State::Failed) << c.path;
        EXPECT_TRUE(loader.image(address).isNull()) << c.path << ": the placeholder stays";
        // The client let go of every connection it opened: the request has ended.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return peer.clientsGone() == peer.connections(); },
                                           "every connection of the client to close"))
            << c.path << ": " << peer.connections() << " opened, " << peer.clientsGone() << " closed";
        ASSERT_TRUE(TestSupport::processQueuedWork());
        EXPECT_TRUE(loaded.isEmpty()) << c.path;
        EXPECT_EQ(failed.size(), 1) << c.path;
        // A limit injected short counts from the request on: on a loaded machine it may pass before
        // the connection is made or the request written. That request ends all the same, and what
        // it opened closes; every other one ends only once the peer has answered.
        const bool mayEndBeforeAsking = c.timeoutMs < timeout || c.deadlineMs < deadline;
        if (mayEndBeforeAsking) {
            EXPECT_LE(peer.connections(), 1) << c.path;
            EXPECT_LE(peer.requests(), 1) << c.path << ": not asked for again";
        } else {
            EXPECT_EQ(peer.connections(), 1) << c.path;
            EXPECT_EQ(peer.requests(), 1) << c.path << ": not asked for again";
        }
        for (const QString& line : capture.lines()) {
            EXPECT_TRUE(line.startsWith(QStringLiteral("tarvo."))) << c.path << ": " << line.toStdString();
        }
        if (peer.connections() == 0) {
            EXPECT_EQ(peer.bytesSent(), 0) << c.path;
            continue;
        }
        ASSERT_GT(peer.sendBufferSize(), 0) << c.path;
        const qint64 mostSent =
            taken + receiveLimit + peer.sendBufferSize() + StreamingPeer::kMostUnsentInTheSocketObject;
        ASSERT_LT(mostSent, bodySize) << "the body must outgrow what the buffers can hold";
        EXPECT_LE(peer.bytesSent(), mostSent) << c.path;
    }
}

// Qt opens at most six connections to a host, and opens them before it pairs them with requests. Icons
// of a host that holds every handshake, more of them than that, fail by the time-out; each connection
// the client opened for them closes, though no handshake ever ended, and the host's next icon loads.
TEST(IconDownloadLimits, StalledIconsLeaveNoConnectionOpenAndTheHostsNextIconLoads) {
    TlsIconPeer peer;
    // The client trusts the peer's certificate (requests made from here on take it).
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    const auto restore = qScopeGuard([&before] { QSslConfiguration::setDefaultConfiguration(before); });
    QSslConfiguration trusting = before;
    trusting.addCaCertificate(peer.certificate());
    QSslConfiguration::setDefaultConfiguration(trusting);
    PictureDecoderWorker decoder;
    RemoteImageLoader loader(CollectionViewItem::iconSize, decoder, std::nullopt);
    QSignalSpy loaded(&loader, &RemoteImageLoader::imageLoaded);
    QSignalSpy failed(&loader, &RemoteImageLoader::imageFailed);

    // The time-out injected short, so that the stalls are seen at once.
    loader.setTransferTimeout(100);
    constexpr int stalledIcons = 8;
    for (int icon = 0; icon < stalledIcons; ++icon) {
        EXPECT_TRUE(loader.image(QUrl(peer.url(QStringLiteral("/stalled-%1.png").arg(icon)))).isNull());
    }
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return failed.size() == stalledIcons; }, "the stalled icons' failures"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return peer.connections() > 0 && peer.open() == 0; },
                                       "every connection of the stalled icons to close"));
    EXPECT_LE(peer.connections(), stalledIcons);
    EXPECT_EQ(peer.requests(), 0);

    peer.serve(pngOf(greyPicture({8, 8})));
    loader.setTransferTimeout(RemoteImageLoader::kDefaultTransferTimeoutMs);
    const QUrl good(peer.url(QStringLiteral("/good.png")));
    EXPECT_TRUE(loader.image(good).isNull());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded.size() == 1; }, "the host's next icon"));
    EXPECT_EQ(loader.state(good), RemoteImageLoader::State::Loaded);
    EXPECT_EQ(peer.requests(), 1);
    EXPECT_EQ(failed.size(), stalledIcons);
}

} // namespace
