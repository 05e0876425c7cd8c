#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <optional>

// The program's images by name: SVG files in the bundle's Resources/icons folder
// (Resources/icons/<name>.svg), and the country flags in Resources/icons/flags/<code>.svg, read
// from disk so that a deployment can replace them. Drawn images are kept in the pixmap cache, so a
// list that draws the same flag on every repaint parses its file once.
namespace ImageAsset {

// The file of the image; none when the bundle has no such image.
std::optional<QString> path(const QString& name);

// The image drawn at the size (in device-independent pixels, sharp on high-density screens); a
// null pixmap when the image is missing or not a readable SVG.
QPixmap pixmap(const QString& name, const QSize& size, qreal devicePixelRatio = 1.0);

// The flag of a country by its lower-case ISO code ("de"); none for an empty code or one without
// a flag in the bundle.
std::optional<QString> flagPath(const QString& isoCode);
QPixmap flagPixmap(const QString& isoCode, const QSize& size, qreal devicePixelRatio = 1.0);

} // namespace ImageAsset
