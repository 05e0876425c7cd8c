/*
 * Resolves each per-user folder from its environment variable, or else below the home directory;
 * the folder itself is not created here.
 */
#include "Paths.h"

#include <QDir>
#include <QtGlobal>

namespace {

QString xdgFolder(const char* variable, const char* fallbackBelowHome) {
    // An unset variable reads as an empty string, so it takes the same fallback as an empty one.
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules ignore relative paths.
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome));
}

} // namespace

namespace Paths {

QString configHome() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

QString dataHome() {
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

QString cacheHome() {
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

} // namespace Paths
