/*
 * Looks up URL paths below a root folder and returns the content with its MIME type, judging the
 * resolved path, not the requested one.
 */
#include "StaticFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

StaticFiles::StaticFiles(const QString& root)
    : m_root(root.isEmpty() ? QString() : QFileInfo(root).canonicalFilePath()) {}

std::optional<StaticFiles::File> StaticFiles::find(const QString& urlPath) const {
    if (m_root.isEmpty()) {
        return std::nullopt;
    }
    const QFileInfo info(m_root + QLatin1Char('/') + urlPath);
    const QString canonical = info.canonicalFilePath();
    // A missing file has an empty canonical path. The added slash keeps a root /srv/web from
    // matching /srv/web2.
    if (canonical.isEmpty() || !canonical.startsWith(m_root + QLatin1Char('/')) ||
        !QFileInfo(canonical).isFile()) {
        return std::nullopt;
    }
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString type = QMimeDatabase().mimeTypeForFile(canonical, QMimeDatabase::MatchExtension).name();
    return File{file.readAll(), type.toUtf8()};
}
