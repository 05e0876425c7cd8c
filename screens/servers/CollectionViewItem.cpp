/*
 * Turns a channel, or a title with a bundle image, into the state of one tile and draws that
 * state. A configure call must come before paint() or a star press, since both work only from what
 * the last binding stored. The index ties the two kinds of tile to their behaviour: a channel tile
 * has one and can report presses, while the request tile has none and stays silent.
 */
#include "CollectionViewItem.h"

#include "CellDelegate.h"
#include "RemoteImageLoader.h"
#include "store/entities/Proxy_Channel.h"
#include "ui/ImageAsset.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kTileStarSize = 18;
const QColor kShadow = QColor(0, 0, 0, 28);

} // namespace

const QString& CollectionViewItem::identifier() {
    static const QString name = QStringLiteral("CollectionViewItem");
    return name;
}

void CollectionViewItem::configure(const Proxy_Channel& channel, int index, bool favourite) {
    m_index = index;
    m_identity = QStringLiteral("channel:%1").arg(channel.channel_id());
    m_starImage = favourite ? QStringLiteral("filledStarOrange") : QStringLiteral("emptyStarOrange");
    const std::optional<OutsideText> icon = channel.channel_icon_url();
    // A channel without an icon address passes nullopt on; whenever no address results, paint()
    // uses m_imageName.
    m_iconAddress = RemoteImageLoader::iconAddress(icon ? std::optional(icon->rawString()) : std::nullopt);
    m_imageName = QStringLiteral("channels_placeholder");
    m_name = channel.channel_name().value_or(OutsideText());
    m_starHidden = false;
}

void CollectionViewItem::configureRequestTile(const QString& title, const QString& imageName) {
    // Without an index imgFunc() does nothing, even if a previous channel left a delegate set.
    m_index.reset();
    m_identity = QStringLiteral("request");
    m_name = OutsideText::composed(title, {}, OutsideText::Kind::Name);
    m_iconAddress.reset();
    m_imageName = imageName;
    m_starHidden = true;
    m_starImage.clear();
}

void CollectionViewItem::imgFunc() const {
    if (celldelegate && m_index) {
        celldelegate->favouriteToggled(*m_index, identifier(), isFavorite);
    }
}

QRect CollectionViewItem::starRect(const QRect& tileRect) {
    // The + 1 is there because QRect::right() is the last pixel inside. For a 120 x 150 tile at
    // 0,0 the star starts at 119 - 8 - 18 + 1 = 94 and ends at 111, leaving 8 pixels to the edge.
    return QRect(tileRect.right() - 8 - kTileStarSize + 1, tileRect.top() + 8, kTileStarSize, kTileStarSize);
}

void CollectionViewItem::paint(QPainter* painter, const QRect& rect, RemoteImageLoader* loader) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The inset makes room for the shadow, which is shifted by 1 and 2: in a tile 150 high the
    // card ends at 148 and its shadow at 150, still inside the tile.
    const QRectF card = QRectF(rect).adjusted(2, 2, -2, -2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(kShadow);
    painter->drawRoundedRect(card.translated(1, 2), cornerRadius, cornerRadius);
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(card, cornerRadius, cornerRadius);

    const QRect icon(QPoint(rect.center().x() - iconSize.width() / 2, rect.top() + 24), iconSize);
    QPixmap image;
    if (m_iconAddress && loader) {
        image = loader->image(*m_iconAddress);
    }
    // Covers a tile without an address, a missing loader and an icon that is not there yet.
    if (image.isNull()) {
        image = ImageAsset::pixmap(m_imageName, icon.size(), ratio);
    }
    if (!image.isNull()) {
        QPainterPath circle;
        circle.addEllipse(QRectF(icon));
        painter->setClipPath(circle);
        painter->drawPixmap(icon, image);
        // Without this the name and the star would be cut to the icon's circle.
        painter->setClipping(false);
    }
    painter->setPen(QColor(40, 44, 52));
    const QRect nameRect(rect.left() + 8, icon.bottom() + 8, rect.width() - 16,
                         rect.bottom() - icon.bottom() - 12);
    // Twice the width allows for about two wrapped lines. In a 120 x 150 tile the name has 104 x
    // 50 pixels, so the text is elided at 208.
    const QString shown =
        QFontMetrics(painter->font()).elidedText(m_name.rawString(), Qt::ElideRight, nameRect.width() * 2);
    painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, shown);
    if (!m_starHidden) {
        const QRect star = starRect(rect);
        const QPixmap starImage = ImageAsset::pixmap(m_starImage, star.size(), ratio);
        if (!starImage.isNull()) {
            painter->drawPixmap(star.topLeft(), starImage);
        }
    }
    painter->restore();
}
