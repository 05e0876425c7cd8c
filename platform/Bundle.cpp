/*
 * Finds the program's bundle folder and reads its settings and resources. main() creates the
 * shared Bundle on first use, unless setMainBundlePath has put one there, and infoString reads
 * through infoDictionary, which parses Info.plist on its first call. One mutex guards both the
 * shared slot and that first parse.
 */
#include "Bundle.h"

#include "PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <memory>

namespace {

QMutex& mainBundleMutex() {
    static QMutex mutex;
    return mutex;
}

std::unique_ptr<Bundle>& mainBundleSlot() {
    static std::unique_ptr<Bundle> bundle;
    return bundle;
}

QString executableFolder() {
    // applicationDirPath needs the application object; before it exists, the folder comes from the
    // /proc link, less its last path element.
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationDirPath();
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

} // namespace

Bundle::Bundle(QString path)
    : m_path(QDir::cleanPath(std::move(path))) {}

Bundle& Bundle::main() {
    // The launch-time token request may read the configuration from the background queue.
    QMutexLocker lock(&mainBundleMutex());
    auto& slot = mainBundleSlot();
    if (!slot) {
        // Name.app/Contents/MacOS/<executable>: the bundle is two levels above the executable's folder.
        slot = std::make_unique<Bundle>(QDir(executableFolder() + QStringLiteral("/../..")).absolutePath());
    }
    return *slot;
}

void Bundle::setMainBundlePath(const QString& path) {
    QMutexLocker lock(&mainBundleMutex());
    // Destroys the Bundle held before, so references taken from main() earlier end here.
    mainBundleSlot() = std::make_unique<Bundle>(path);
}

QString Bundle::contentsPath() const {
    return m_path + QStringLiteral("/Contents");
}

const std::optional<QVariantMap>& Bundle::infoDictionary() const {
    // The mutex is not recursive: this must not be called with it held. main() has released it by
    // the time it returns.
    QMutexLocker lock(&mainBundleMutex());
    if (!m_infoLoaded) {
        // Set before the read, so a missing or malformed file is not tried again.
        m_infoLoaded = true;
        const auto root = PropertyList::fromFile(contentsPath() + QStringLiteral("/Info.plist"));
        if (root && root->typeId() == QMetaType::QVariantMap) {
            m_info = root->toMap();
        }
    }
    return m_info;
}

std::optional<QString> Bundle::infoString(const QString& key) const {
    const auto& info = infoDictionary();
    if (!info) {
        return std::nullopt;
    }
    const auto it = info->constFind(key);
    // No conversion: a number or a boolean under the key counts as absent.
    if (it == info->cend() || it->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return it->toString();
}

std::optional<QString> Bundle::pathForResource(const QString& name, const QString& type) const {
    const QString file = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    const QString path = contentsPath() + QStringLiteral("/Resources/") + file;
    if (!QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    return path;
}
