#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <optional>

class BoundedDiskCache;
class PictureDecoding;

// The image download and cache client of the server screens: loads an image by address once,
// keeps it in memory and in a disk cache under the XDG cache folder, and tells when it has arrived.
// Only http and https addresses are fetched. A failed fetch (an error status, a reply that is not
// an image, a refused address) is remembered, so the caller keeps showing its placeholder and the
// address is not asked for again on every repaint; only a refresh asks again.
//
// Pictures from outside are bounded before they are decoded or kept, each refusal leaving the
// placeholder: each download is a BoundedDownload, abandoned as soon as its announced length or its
// progress passes the size cap (a disk-cache copy larger than the cap is never read), and ended when
// it stalls longer than the time-out or is not over by the deadline however it trickles, its reply
// ended once and its connection closed;
// the picture is decoded away from this thread by the picture decoder (within the bounds of
// BoundedPicture: its container read first, its size within the pixel limit, and decoded to the
// size that was checked), and one not decoded by the decode deadline keeps the placeholder. A
// refused picture is removed from the disk cache, so no later run decodes it again. What is kept
// is scaled down to the size the screen draws it at, times the largest device pixel ratio of the
// screens. Main thread only; nothing here waits for a picture.
class RemoteImageLoader : public QObject {
    Q_OBJECT
public:
    // drawnSize: the size (in device-independent pixels) the screen draws the images at. The
    // folder of the disk cache; none keeps images in memory only.
    // decoder: where pictures are decoded (PictureDecoderWorker::program() in the program).
    RemoteImageLoader(const QSize& drawnSize, PictureDecoding& decoder,
                      const std::optional<QString>& cacheFolder = defaultCacheFolder(),
                      QObject* parent = nullptr);

    static QString defaultCacheFolder();

    // Icons are small: a body past this is not an icon.
    static constexpr qint64 kDefaultSizeCap = 1024 * 1024;
    static constexpr int kDefaultTransferTimeoutMs = 30000;
    static constexpr int kDefaultDownloadDeadlineMs = 60000;
    static constexpr int kDefaultDecodeDeadlineMs = 5000;
    // For fetches started after the call.
    void setSizeCap(qint64 bytes);
    // The longest pause in a transfer.
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }
    // The longest a whole download takes, from the request to the last byte.
    void setDownloadDeadline(int milliseconds) { m_downloadDeadlineMs = milliseconds; }
    // The longest from handing a picture to the decoder to its answer; past it the placeholder
    // stays and a late answer is dropped.
    void setDecodeDeadline(int milliseconds) { m_decodeDeadlineMs = milliseconds; }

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
        // The kept image from memory for the meantime (else the disk cache's copy, reported with
        // imageLoaded once decoded), and a fetch of a fresh copy from the network, which replaces
        // it and is reported with imageLoaded.
        RefreshCached,
    };

    // The image when it has arrived and was decoded (a null pixmap when none is kept); whether a
    // fetch starts follows the policy, and a fetch or decoding that is running is never doubled.
    QPixmap image(const QUrl& address, CachePolicy policy = CachePolicy::PreferCache);

signals:
    void imageLoaded(const QUrl& address);
    void imageFailed(const QUrl& address);

private:
    void fail(const QUrl& address, const QString& why);
    // Hands the bytes to the decoder, to be kept at the size the screen draws them.
    void startDecoding(const QUrl& address, const QByteArray& bytes, bool fromDisk);
    void takeDecoded(quint64 ticket, const QImage& image, const QString& why);
    // A picture refused (or not decoded in time): no copy of it stays in the disk cache.
    void refuse(const QUrl& address, bool fromDisk, const QString& why);
    bool isDecoding(const QUrl& address) const;
    // Decodes the disk cache's copy, when there is one.
    void decodeDiskCopy(const QUrl& address);

    struct Decoding {
        QUrl address;
        bool fromDisk;
    };

    QSize m_drawnSize;
    PictureDecoding& m_decoder;
    BoundedDiskCache* m_cache = nullptr;
    QNetworkAccessManager m_network;
    QHash<QUrl, QPixmap> m_images;
    QSet<QUrl> m_loading;
    QSet<QUrl> m_failed;
    QHash<quint64, Decoding> m_decoding;
    qint64 m_sizeCap = kDefaultSizeCap;
    int m_transferTimeoutMs = kDefaultTransferTimeoutMs;
    int m_downloadDeadlineMs = kDefaultDownloadDeadlineMs;
    int m_decodeDeadlineMs = kDefaultDecodeDeadlineMs;
};
