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

// A value of the Exec key: quoted, with the characters that the quoting rules reserve escaped; none
// when the argument holds a control character that a string value has no escape for.
std::optional<QString> quotedExecArgument(const QString& argument) {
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
    // A string value holds no control character: the three with an escape take it, the others
    // cannot be written (a raw line end would end the Exec line and start a line of its own).
    QString value;
    for (const QChar c : escaped) {
        if (c == u'\n') {
            value.append(QStringLiteral("\\n"));
        } else if (c == u'\t') {
            value.append(QStringLiteral("\\t"));
        } else if (c == u'\r') {
            value.append(QStringLiteral("\\r"));
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return std::nullopt;
        } else {
            value.append(c);
        }
    }
    return QStringLiteral("\"") + value + QStringLiteral("\"");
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

std::optional<QString> desktopEntry(const QString& executable) {
    const std::optional<QString> exec = quotedExecArgument(executable);
    if (!exec) {
        return std::nullopt;
    }
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tarvo\n"
                          "Comment=Starts Tarvo at log-in\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(*exec);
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
    const std::optional<QString> entry = desktopEntry(launcherExecutable());
    if (!entry) {
        qCDebug(lcApp) << "the launcher's path holds a control character no autostart entry can carry:"
                       << launcherExecutable();
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry->toUtf8()) < 0 || !file.commit()) {
        qCDebug(lcApp) << "the autostart entry could not be written:" << path;
        return false;
    }
    return true;
}

} // namespace LoginItem
