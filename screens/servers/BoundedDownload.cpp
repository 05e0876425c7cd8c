#include "BoundedDownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

BoundedDownload* BoundedDownload::start(QNetworkAccessManager& network, QNetworkRequest request,
                                        const Bounds& bounds) {
    request.setTransferTimeout(bounds.transferTimeoutMs);
    // A host's connections close as soon as none of its downloads runs: Qt's pool keeps them no
    // longer, so none that a download left behind stays open.
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, 0);
    return new BoundedDownload(network.get(request), bounds);
}

BoundedDownload::BoundedDownload(QNetworkReply* reply, const Bounds& bounds)
    : QObject(reply)
    , m_reply(reply)
    , m_sizeCap(bounds.sizeCap) {
    // The time-out ends a pause; a body that trickles in never pauses that long.
    QTimer::singleShot(bounds.deadlineMs, this, [this, deadline = bounds.deadlineMs] {
        fail(QStringLiteral("not over after %1 ms").arg(deadline));
    });
    // The body is taken as it arrives; the reply itself holds at most the cap before it stops
    // reading from the network. The announced length, then the bytes taken, past the cap end the
    // download.
    m_reply->setReadBufferSize(m_sizeCap);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > m_sizeCap) {
            fail(tooLarge(announced));
        }
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &BoundedDownload::take);
    connect(m_reply, &QNetworkReply::finished, this, &BoundedDownload::finish);
    // An error usually finishes the reply at once; with a disk cache, Qt does not always finish a
    // refused request, so the error ends the download on the next turn, unless it finished.
    connect(m_reply, &QNetworkReply::errorOccurred, this, [this] {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString why = QStringLiteral("status %1, %2").arg(status).arg(m_reply->errorString());
        QMetaObject::invokeMethod(
            this, [this, why] { fail(why); }, Qt::QueuedConnection);
    });
}

void BoundedDownload::take() {
    m_body.append(m_reply->readAll());
    if (m_body.size() > m_sizeCap) {
        fail(tooLarge(m_body.size()));
    }
}

void BoundedDownload::finish() {
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        fail(QStringLiteral("status %1, %2").arg(status).arg(m_reply->errorString()));
        return;
    }
    take();
    if (m_ended) {
        return;
    }
    m_ended = true;
    letGo();
    emit arrived(m_body);
}

void BoundedDownload::fail(const QString& why) {
    if (m_ended) {
        return;
    }
    m_ended = true;
    letGo();
    emit failed(why);
}

void BoundedDownload::letGo() {
    disconnect(m_reply, nullptr, this, nullptr);
    QMetaObject::invokeMethod(
        m_reply,
        [reply = m_reply] {
            // A reply that finished, or reported an error (its transfer over, or ended by its
            // deletion), is not aborted: that would report a second error. Deleting a reply ends
            // what remains of its request.
            if (!reply->isFinished() && reply->error() == QNetworkReply::NoError) {
                reply->abort();
            }
            reply->deleteLater();
        },
        Qt::QueuedConnection);
}

QString BoundedDownload::tooLarge(qint64 bytes) const {
    return QStringLiteral("the body of %1 bytes or more is larger than %2 bytes").arg(bytes).arg(m_sizeCap);
}
