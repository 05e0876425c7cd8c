#pragma once

#include <QDateTime>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QUrl>

// Stores a copy of a picture in the disk cache of the folder as the network stack stores a reply,
// fresh for a day (as an earlier version, or an earlier run, would have left it); true when the
// cache holds it.
inline bool storeCachedCopy(const QString& folder, const QUrl& address, const QByteArray& picture) {
    QNetworkDiskCache cache;
    cache.setCacheDirectory(folder);
    QNetworkCacheMetaData entry;
    entry.setUrl(address);
    entry.setSaveToDisk(true);
    entry.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
    entry.setRawHeaders({{"Content-Type", "image/png"}});
    entry.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, 200},
                         {QNetworkRequest::HttpReasonPhraseAttribute, QByteArray("OK")}});
    QIODevice* body = cache.prepare(entry);
    if (!body) {
        return false;
    }
    body->write(picture);
    cache.insert(body);
    return cache.metaData(address).isValid();
}
