/*
 * Checks the size of an entry's file before the base class may load it: data() finds the file
 * through entryFile() and passes on only those within the limit.
 */
#include "BoundedDiskCache.h"

#include "ServersLog.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QtEndian>

namespace {

// Room for an entry's header: the address, the dates and the reply's headers.
constexpr qint64 kHeaderAllowance = 64 * 1024;

} // namespace

BoundedDiskCache::BoundedDiskCache(qint64 bodyLimit, QObject* parent)
    : QNetworkDiskCache(parent)
    , m_bodyLimit(bodyLimit) {}

QString BoundedDiskCache::entryFile(const QUrl& url) const {
    // The empty path matches no file, so data() reports a miss.
    if (!url.isValid() || cacheDirectory().isEmpty()) {
        return QString();
    }
    QUrl address = url;
    address.setPassword(QString());
    address.setFragment(QString());
    const QByteArray hash = QCryptographicHash::hash(address.toEncoded(), QCryptographicHash::Sha1);
    const QByteArray id = QByteArray::number(qFromUnaligned<qlonglong>(hash.constData()), 36).left(8);
    // The folder comes from the character code of the name's last character: 'k' is 107, and 107 %
    // 16 = 11, giving folder "b".
    const uint folder = uint(id.back()) % 16;
    return cacheDirectory() + QStringLiteral("data8/") + QString::number(folder, 16) + QLatin1Char('/') +
           QString::fromLatin1(id) + QStringLiteral(".d");
}

QIODevice* BoundedDiskCache::data(const QUrl& url) {
    const QFileInfo entry(entryFile(url));
    if (!entry.isFile()) {
        return nullptr;
    }
    // With a limit of 1000000 bytes, a file of up to 1065536 bytes is still read.
    if (entry.size() > m_bodyLimit + kHeaderAllowance) {
        qCDebug(lcServers).noquote() << "Cached copy of" << url.toDisplayString() << "of" << entry.size()
                                     << "bytes is larger than" << m_bodyLimit << "bytes; removed unread";
        remove(url);
        return nullptr;
    }
    return QNetworkDiskCache::data(url);
}
