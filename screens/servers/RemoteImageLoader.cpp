/*
 * Fetches pictures by address, has them decoded elsewhere and keeps the scaled results in memory.
 * An address moves from m_loading to m_decoding and ends in m_images or m_failed, and image()
 * consults these before it starts another fetch. Downloads report by address, while the decoder
 * answers by ticket, which m_decoding maps back to the address. Each outcome is recorded before
 * its signal is emitted, so a slot that asks again sees the new state.
 */
#include "RemoteImageLoader.h"

#include "BoundedDiskCache.h"
#include "BoundedDownload.h"
#include "ServersLog.h"
#include "outside/picture/PictureDecoding.h"
#include "platform/Paths.h"
#include "platform/WebAddress.h"

#include <QGuiApplication>
#include <QNetworkRequest>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <memory>

namespace {

// Characters that a URL query keeps as they are, besides letters and digits.
const QByteArray kQueryAllowed = QByteArrayLiteral("!$&'()*+,-./:;=?@_~");

} // namespace

RemoteImageLoader::RemoteImageLoader(const QSize& drawnSize, PictureDecoding& decoder,
                                     const std::optional<QString>& cacheFolder, QObject* parent)
    : QObject(parent)
    , m_drawnSize(drawnSize)
    , m_decoder(decoder) {
    // The decoder is passed in and may serve several loaders, so takeDecoded also hears answers
    // that belong to others and sorts them out by ticket.
    connect(&m_decoder, &PictureDecoding::decoded, this, &RemoteImageLoader::takeDecoded);
    if (cacheFolder) {
        m_cache = new BoundedDiskCache(m_sizeCap, &m_network);
        m_cache->setCacheDirectory(*cacheFolder);
        // The network manager takes ownership of the cache; m_cache is a plain pointer for direct
        // access and stays null when there is no folder.
        m_network.setCache(m_cache);
    }
}

void RemoteImageLoader::setSizeCap(qint64 bytes) {
    m_sizeCap = bytes;
    if (m_cache) {
        m_cache->setBodyLimit(bytes);
    }
}

QString RemoteImageLoader::defaultCacheFolder() {
    return Paths::cacheHome() + QStringLiteral("/Tarvo/images");
}

std::optional<QUrl> RemoteImageLoader::iconAddress(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    // A space in "a b.png" becomes "a%20b.png". The percent sign is not in the kept set either, so
    // text that already holds "%20" comes out as "%2520". The result is pure ASCII, which makes
    // the Latin-1 conversion lossless.
    const QByteArray encoded = text->toUtf8().toPercentEncoding(kQueryAllowed);
    const QUrl address(QString::fromLatin1(encoded), QUrl::StrictMode);
    return isWebAddress(address) ? std::optional<QUrl>(address) : std::nullopt;
}

RemoteImageLoader::State RemoteImageLoader::state(const QUrl& address) const {
    // A kept picture wins over the other sets: during a refresh, and after one that failed, the
    // address still reports Loaded.
    if (m_images.contains(address)) {
        return State::Loaded;
    }
    if (m_loading.contains(address) || isDecoding(address)) {
        return State::Loading;
    }
    return m_failed.contains(address) ? State::Failed : State::Unknown;
}

QPixmap RemoteImageLoader::image(const QUrl& address, CachePolicy policy) {
    const bool refresh = policy == CachePolicy::RefreshCached;
    QPixmap kept = m_images.value(address);
    if (!kept.isNull() && !refresh) {
        return kept;
    }
    // A refresh gets past an earlier failure but not past a fetch or decoding that is still
    // running.
    if (m_loading.contains(address) || isDecoding(address) || (m_failed.contains(address) && !refresh)) {
        return kept;
    }
    if (!isWebAddress(address)) {
        // This failure is signalled before image() returns, so a slot on imageFailed runs inside
        // the caller's call.
        fail(address, QStringLiteral("not an http or https address"));
        return QPixmap();
    }
    // Only a refresh needs this step: under PreferCache the request below may itself be answered
    // from the disk cache.
    if (kept.isNull() && refresh) {
        decodeDiskCopy(address);
    }
    m_failed.remove(address);
    m_loading.insert(address);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         refresh ? QNetworkRequest::AlwaysNetwork : QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const BoundedDownload* download = BoundedDownload::start(
        m_network, request, BoundedDownload::Bounds{m_sizeCap, m_transferTimeoutMs, m_downloadDeadlineMs});
    connect(download, &BoundedDownload::arrived, this, [this, address](const QByteArray& body) {
        // The address leaves m_loading and enters m_decoding within one call, so no repaint in
        // between finds it idle and fetches it again.
        m_loading.remove(address);
        startDecoding(address, body, false);
    });
    connect(download, &BoundedDownload::failed, this, [this, address](const QString& why) {
        m_loading.remove(address);
        fail(address, why);
    });
    return kept;
}

void RemoteImageLoader::decodeDiskCopy(const QUrl& address) {
    // The cache reads no copy larger than the cap.
    const std::unique_ptr<QIODevice> stored(m_cache ? m_cache->data(address) : nullptr);
    if (stored) {
        startDecoding(address, stored->readAll(), true);
    }
}

void RemoteImageLoader::startDecoding(const QUrl& address, const QByteArray& bytes, bool fromDisk) {
    // The pixels the screen draws, on the sharpest screen there is.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Rounded up so that fractional ratios lose no pixel: 25 units at a ratio of 1.5 give 37.5,
    // kept as 38.
    const QSize kept(qCeil(m_drawnSize.width() * ratio), qCeil(m_drawnSize.height() * ratio));
    const quint64 ticket = m_decoder.decode(bytes, kept);
    // The ticket is known only once decode() has returned. An answer emitted from inside that call
    // would find no entry here and be dropped.
    m_decoding.insert(ticket, Decoding{address, fromDisk});
    // The timer is not cancelled when the answer comes in time; it then finds its ticket gone and
    // does nothing. The deadline is captured so that the message names the one this decoding
    // started with.
    QTimer::singleShot(m_decodeDeadlineMs, this, [this, ticket, deadline = m_decodeDeadlineMs] {
        const auto late = m_decoding.constFind(ticket);
        if (late != m_decoding.constEnd()) {
            const Decoding decoding = *late;
            m_decoding.erase(late);
            refuse(decoding.address, decoding.fromDisk,
                   QStringLiteral("not decoded within %1 ms").arg(deadline));
        }
    });
}

void RemoteImageLoader::takeDecoded(quint64 ticket, const QImage& image, const QString& why) {
    const auto answered = m_decoding.constFind(ticket);
    if (answered == m_decoding.constEnd()) {
        return; // another loader's, or past its deadline
    }
    // Copied because erasing the entry ends the life of what the iterator points to.
    const Decoding decoding = *answered;
    m_decoding.erase(answered);
    if (image.isNull()) {
        refuse(decoding.address, decoding.fromDisk, why);
        return;
    }
    m_images.insert(decoding.address, QPixmap::fromImage(image));
    emit imageLoaded(decoding.address);
}

void RemoteImageLoader::refuse(const QUrl& address, bool fromDisk, const QString& why) {
    if (m_cache) {
        m_cache->remove(address);
    }
    if (fromDisk) {
        // The fetch of a fresh copy, started beside it, answers for the address.
        qCDebug(lcServers).noquote() << "Cached copy of" << address.toDisplayString() << "not shown -" << why;
        return;
    }
    fail(address, why);
}

// Searches by value because the table is keyed by ticket, and one address can hold two tickets at
// once: its disk copy and its fresh download.
bool RemoteImageLoader::isDecoding(const QUrl& address) const {
    return std::any_of(m_decoding.cbegin(), m_decoding.cend(),
                       [&address](const Decoding& decoding) { return decoding.address == address; });
}

// Leaves m_images alone, so a failed refresh does not take away the picture already shown.
void RemoteImageLoader::fail(const QUrl& address, const QString& why) {
    m_failed.insert(address);
    qCDebug(lcServers).noquote() << "Image not loaded from" << address.toDisplayString() << "-" << why;
    emit imageFailed(address);
}
