#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QUrl>
#include <optional>

// The image download and cache client of the server screens: loads an image by address once,
// keeps it in memory and in a disk cache under the XDG cache folder, and tells when it has arrived.
// Only http and https addresses are fetched. A failed fetch (an error status, a reply that is not
// an image, a refused address) is remembered, so the caller keeps showing its placeholder and the
// address is not asked for again on every repaint; only a refresh asks again. A download is
// bounded: a body larger than the size cap is abandoned as soon as its announced length or its
// progress passes the cap, and a transfer that stalls longer than the time-out ends; both leave
// the placeholder. Main thread only.
class RemoteImageLoader : public QObject {
    Q_OBJECT
public:
    // The folder of the disk cache; none keeps images in memory only.
    explicit RemoteImageLoader(const std::optional<QString>& cacheFolder = defaultCacheFolder(),
                               QObject* parent = nullptr);

    static QString defaultCacheFolder();

    // Icons are small: a body past this is not an icon.
    static constexpr qint64 kDefaultSizeCap = 1024 * 1024;
    static constexpr int kDefaultTransferTimeoutMs = 30000;
    // For fetches started after the call.
    void setSizeCap(qint64 bytes) { m_sizeCap = bytes; }
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }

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
    // Ends a download that cannot give an image (a body too large, an error reply); the reply's
    // finished signal is not waited for.
    void abandon(QNetworkReply* reply, const QUrl& address, const QString& why);
    QString tooLarge(qint64 bytes) const;
    // The copy of the disk cache, kept in memory from then on; a null pixmap when there is none.
    QPixmap diskCopy(const QUrl& address);

    QNetworkAccessManager m_network;
    QHash<QUrl, QPixmap> m_images;
    QSet<QUrl> m_loading;
    QSet<QUrl> m_failed;
    qint64 m_sizeCap = kDefaultSizeCap;
    int m_transferTimeoutMs = kDefaultTransferTimeoutMs;
};
