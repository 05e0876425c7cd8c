#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <optional>

// The program's images by name: SVG files in the bundle's Resources/icons folder
// (Resources/icons/<name>.svg), read from disk so that a deployment can replace them.
namespace ImageAsset {

// The file of the image; none when the bundle has no such image.
std::optional<QString> path(const QString& name);

// The image drawn at the size (in device-independent pixels, sharp on high-density screens); a
// null pixmap when the image is missing or not a readable SVG.
QPixmap pixmap(const QString& name, const QSize& size, qreal devicePixelRatio = 1.0);

} // namespace ImageAsset
