#include "PrivateFiles.h"

#include "Logging.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t privateFolderMode = 0700;
constexpr mode_t privateFileMode = 0600;

// Tightens what lstat finds at the path when it is of the type expected, owned by this user, and
// open to others; a symbolic link is never followed.
void tighten(const QByteArray& path, mode_t type, mode_t mode) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || (status.st_mode & S_IFMT) != type ||
        status.st_uid != ::getuid() || (status.st_mode & 07777) == mode) {
        return;
    }
    if (::chmod(path.constData(), mode) != 0) {
        qCDebug(lcPlatform) << "Could not make" << QFile::decodeName(path)
                            << "private:" << std::strerror(errno);
    }
}

} // namespace

namespace PrivateFiles {

bool makeFolder(const QString& folder) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // Each missing folder on the way is made here, 0700 whatever the umask; existing ones are kept.
    QString path;
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), privateFolderMode) == 0) {
            ::chmod(native.constData(), privateFolderMode);
        } else if (errno != EEXIST) {
            qCDebug(lcPlatform) << "Could not make the folder" << path << ":" << std::strerror(errno);
            return false;
        }
    }
    tighten(QFile::encodeName(clean), S_IFDIR, privateFolderMode);
    return QFileInfo(clean).isDir();
}

void tightenFile(const QString& path) {
    tighten(QFile::encodeName(path), S_IFREG, privateFileMode);
}

bool prepareFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int descriptor =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, privateFileMode);
    if (descriptor >= 0) {
        const bool restricted = restrictOpenFile(descriptor);
        ::close(descriptor);
        return restricted;
    }
    if (errno != EEXIST) {
        qCDebug(lcPlatform) << "Could not create" << path << ":" << std::strerror(errno);
        return false;
    }
    tightenFile(path);
    return true;
}

bool restrictOpenFile(int descriptor) {
    return ::fchmod(descriptor, privateFileMode) == 0;
}

} // namespace PrivateFiles
