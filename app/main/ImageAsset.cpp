/*
 * Resolves an image name to an SVG file in the bundle and renders it into a transparent pixmap.
 */
#include "ImageAsset.h"

#include "platform/Bundle.h"

#include <QPainter>
#include <QSvgRenderer>

namespace ImageAsset {

std::optional<QString> path(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String(".."))) {
        return std::nullopt;
    }
    return Bundle::main().pathForResource(QStringLiteral("icons/") + name, QStringLiteral("svg"));
}

QPixmap pixmap(const QString& name, const QSize& size, qreal devicePixelRatio) {
    const auto file = path(name);
    if (!file || size.isEmpty()) {
        return QPixmap();
    }
    QSvgRenderer renderer(*file);
    if (!renderer.isValid()) {
        return QPixmap();
    }
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // A 24 x 24 size at ratio 2 gives 48 x 48 real pixels. The ratio is set only after painting,
    // so the drawing fills them all.
    QPixmap image(size * ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace ImageAsset
