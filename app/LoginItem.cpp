#include "LoginItem.h"

#include "AppLog.h"
#include "platform/Bundle.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace LoginItem {

namespace {

// A value of the Exec key: quoted, with the characters that the quoting rules reserve escaped.
QString quotedExecArgument(const QString& argument) {
    QString escaped;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            escaped.append(u'\\');
        }
        escaped.append(c);
    }
    // A literal percent sign is written twice; a backslash is escaped once more as a string value.
    escaped.replace(QStringLiteral("%"), QStringLiteral("%%"));
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return QStringLiteral("\"") + escaped + QStringLiteral("\"");
}

} // namespace

QString autostartPath(const QString& launcherIdentifier) {
    return Paths::configHome() + QStringLiteral("/autostart/") + launcherIdentifier +
           QStringLiteral(".desktop");
}

QString launcherExecutable() {
    return Bundle::main().contentsPath() +
           QStringLiteral("/Library/LoginItems/tarvoLauncher.app/Contents/MacOS/tarvoLauncher");
}

QString desktopEntry(const QString& executable) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tarvo\n"
                          "Comment=Starts Tarvo at log-in\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(quotedExecArgument(executable));
}

bool setEnabled(bool enabled, const QString& launcherIdentifier) {
    const QString path = autostartPath(launcherIdentifier);
    if (!enabled) {
        if (!QFileInfo::exists(path) || QFile::remove(path)) {
            return true;
        }
        qCDebug(lcApp) << "the autostart entry could not be removed:" << path;
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qCDebug(lcApp) << "the autostart folder could not be made:" << QFileInfo(path).absolutePath();
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(desktopEntry(launcherExecutable()).toUtf8()) < 0 ||
        !file.commit()) {
        qCDebug(lcApp) << "the autostart entry could not be written:" << path;
        return false;
    }
    return true;
}

} // namespace LoginItem
