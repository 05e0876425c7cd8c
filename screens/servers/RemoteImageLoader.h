#pragma once

#include "BoundedPicture.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <optional>

class BoundedDiskCache;

// The image download and cache client of the server screens: loads an image by address once,
// keeps it in memory and in a disk cache under the XDG cache folder, and tells when it has arrived.
// Only http and https addresses are fetched. A failed fetch (an error status, a reply that is not
// an image, a refused address) is remembered, so the caller keeps showing its placeholder and the
// address is not asked for again on every repaint; only a refresh asks again.
//
// Pictures from outside are bounded before they are decoded or kept, each refusal leaving the
// placeholder: a body larger than the size cap is abandoned as soon as its announced length or its
// progress passes the cap (a disk-cache copy larger than the cap is never read); a transfer that
// stalls longer than the time-out, or that is not over by the deadline however it trickles, ends;
// the picture is decoded only within the bounds of BoundedPicture (made of pixels, in a format
// read as announced, its size read from its header within the pixel limit, and decoded to the
// size that was checked). What is kept is scaled down to the size the screen draws it at, times
// the largest device pixel ratio of the screens. Main thread only.
class RemoteImageLoader : public QObject {
    Q_OBJECT
public:
    // drawnSize: the size (in device-independent pixels) the screen draws the images at. The
    // folder of the disk cache; none keeps images in memory only.
    explicit RemoteImageLoader(const QSize& drawnSize,
                               const std::optional<QString>& cacheFolder = defaultCacheFolder(),
                               QObject* parent = nullptr);

    static QString defaultCacheFolder();

    // Icons are small: a body past this is not an icon.
    static constexpr qint64 kDefaultSizeCap = 1024 * 1024;
    static constexpr int kDefaultTransferTimeoutMs = 30000;
    static constexpr int kDefaultDownloadDeadlineMs = 60000;
    // For fetches started after the call.
    void setSizeCap(qint64 bytes);
    // The longest pause in a transfer.
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }
    // The longest a whole download takes, from the request to the last byte.
    void setDownloadDeadline(int milliseconds) { m_downloadDeadlineMs = milliseconds; }

    // The address of an icon from catalogue text: every character outside the URL query set is
    // percent-encoded; none when the text is absent or empty, is no valid address, or is not http
    // or https.
    static std::optional<QUrl> iconAddress(const std::optional<QString>& text);

    enum class State { Unknown, Loading, Loaded, Failed };
    State state(const QUrl& address) const;

    // How an image that is already kept is answered.
    enum class CachePolicy {
        // The kept image, and no fetch; an address that failed is not asked for again.
        PreferCache,
        // The kept image (from memory, else from the disk cache) for the meantime, and a fetch of a
        // fresh copy from the network, which replaces it and is reported with imageLoaded.
        RefreshCached,
    };

    // The image when it has arrived (a null pixmap when none is kept); whether a fetch starts
    // follows the policy, and a fetch that is running is never doubled.
    QPixmap image(const QUrl& address, CachePolicy policy = CachePolicy::PreferCache);

signals:
    void imageLoaded(const QUrl& address);
    void imageFailed(const QUrl& address);

private:
    void fail(const QUrl& address, const QString& why);
    // The picture in the bytes, scaled down to the kept size; a null pixmap (and why) when it is
    // refused (BoundedPicture).
    QPixmap keptPicture(const QByteArray& bytes, QString& why) const;
    // Ends a download that cannot give an image (a body too large, an error reply); the reply's
    // finished signal is not waited for.
    void abandon(QNetworkReply* reply, const QUrl& address, const QString& why);
    QString tooLarge(qint64 bytes) const;
    // The copy of the disk cache, kept in memory from then on; a null pixmap when there is none.
    QPixmap diskCopy(const QUrl& address);

    QSize m_drawnSize;
    BoundedPicture m_picture;
    BoundedDiskCache* m_cache = nullptr;
    QNetworkAccessManager m_network;
    QHash<QUrl, QPixmap> m_images;
    QSet<QUrl> m_loading;
    QSet<QUrl> m_failed;
    qint64 m_sizeCap = kDefaultSizeCap;
    int m_transferTimeoutMs = kDefaultTransferTimeoutMs;
    int m_downloadDeadlineMs = kDefaultDownloadDeadlineMs;
};
