#pragma once

#include <QNetworkDiskCache>

// The image loader's disk cache: QNetworkDiskCache, which reads a stored entry whole into memory
// (and unpacks a compressed one) each time its body is asked for, here never reads an entry whose
// file is larger than the limit. Such an entry (left by an earlier version, another program, or a
// lower limit) is removed and answered as missing, so the network is asked instead.
class BoundedDiskCache : public QNetworkDiskCache {
public:
    explicit BoundedDiskCache(qint64 bodyLimit, QObject* parent = nullptr);

    // The largest body read; the entry's own header (address, reply headers) is allowed besides.
    void setBodyLimit(qint64 bytes) { m_bodyLimit = bytes; }

    QIODevice* data(const QUrl& url) override;

    // The file QNetworkDiskCache keeps the entry of the address in (whether or not it exists): its
    // name is made of the first eight bytes of the address's SHA-1 (without password and fragment)
    // written in base 36, in one of sixteen folders. Should Qt name its files otherwise, no file is
    // found there and no entry is read: the network answers.
    QString entryFile(const QUrl& url) const;

private:
    qint64 m_bodyLimit;
};
