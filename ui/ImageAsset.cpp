/*
 * Turns a name into a drawn SVG: the name is checked, looked up in the bundle, then rendered once
 * per size and pixel ratio into the shared pixmap cache. Images and flags differ in their folder
 * alone and share render(). A failed step gives nullopt or a null pixmap; failures are not cached,
 * so the next call tries again.
 */
#include "ImageAsset.h"

#include "platform/Bundle.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace ImageAsset {
namespace {

// A name is one file name of its folder: no separators and no way up.
bool isPlainName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1String(".."));
}

QPixmap render(const std::optional<QString>& file, const QSize& size, qreal devicePixelRatio) {
    if (!file || size.isEmpty()) {
        return QPixmap();
    }
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Everything that changes the pixels is in the key: 24x24 at ratio 2 ends in ":24x24@2". The
    // file's contents are not, so a replaced file shows once the old entry is gone.
    const QString cacheKey =
        QStringLiteral("tarvo-svg:%1:%2x%3@%4").arg(*file).arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap image;
    if (QPixmapCache::find(cacheKey, &image)) {
        return image;
    }
    QSvgRenderer renderer(*file);
    if (!renderer.isValid()) {
        return QPixmap();
    }
    image = QPixmap(size * ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter has to let go of the pixmap before it is changed and cached.
    painter.end();
    image.setDevicePixelRatio(ratio);
    QPixmapCache::insert(cacheKey, image);
    return image;
}

} // namespace

std::optional<QString> path(const QString& name) {
    if (!isPlainName(name)) {
        return std::nullopt;
    }
    return Bundle::main().pathForResource(QStringLiteral("icons/") + name, QStringLiteral("svg"));
}

QPixmap pixmap(const QString& name, const QSize& size, qreal devicePixelRatio) {
    return render(path(name), size, devicePixelRatio);
}

std::optional<QString> flagPath(const QString& isoCode) {
    if (!isPlainName(isoCode)) {
        return std::nullopt;
    }
    return Bundle::main().pathForResource(QStringLiteral("icons/flags/") + isoCode, QStringLiteral("svg"));
}

QPixmap flagPixmap(const QString& isoCode, const QSize& size, qreal devicePixelRatio) {
    return render(flagPath(isoCode), size, devicePixelRatio);
}

} // namespace ImageAsset
