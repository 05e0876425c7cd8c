#pragma once

#include "outside/text/OutsideText.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <optional>

class CellDelegate;
class Proxy_Channel;
class QPainter;
class RemoteImageLoader;

// One tile of the streaming screen's channel grid: a white card with the channel's round icon, its
// name and a favourite star; bound by the screen to a title and an image instead, it is the grid's
// "Request Channel" tile (without a star). The icon comes from the catalogue's address through the
// image loader, with a placeholder until it has arrived or when it cannot be loaded.
//
// Like the country rows, the grid draws every tile with one item bound to each visible position in
// turn; every binding overwrites what the tile shows. Main thread only.
class CollectionViewItem {
public:
    // The identifier of this kind of item, passed with the star presses.
    static const QString& identifier();
    static constexpr QSize tileSize{120, 150};
    static constexpr QSize placeholderSize{247, 42};
    // The rounding of the tile's white card.
    static constexpr int cornerRadius = 10;
    // The channel's round icon.
    static constexpr QSize iconSize{64, 64};

    // A channel at a position; the flag chooses the star image and leaves isFavorite as it is.
    void configure(const Proxy_Channel& channel, int index, bool favourite);
    // The request tile: a title and an image of the bundle, no star, no index.
    void configureRequestTile(const QString& title, const QString& imageName);

    // The star was pressed: tells the delegate (with the index and isFavorite) when both are set.
    void imgFunc() const;

    CellDelegate* celldelegate = nullptr;
    // Handed back with a star press; the screen sets it while its favourites are shown.
    bool isFavorite = false;

    std::optional<int> index() const { return m_index; }
    // What the tile stands for after a reload too: "channel:<id>", or "request" for the request tile.
    QString identity() const { return m_identity; }
    const OutsideText& channelName() const { return m_name; }
    // The icon's address (percent-encoded), none for the placeholder.
    std::optional<QUrl> iconAddress() const { return m_iconAddress; }
    // The bundle image shown instead of a downloaded icon: "channels_placeholder" for channels.
    QString imageName() const { return m_imageName; }
    bool isStarHidden() const { return m_starHidden; }
    QString starImageName() const { return m_starImage; }
    bool isShownAsFavourite() const {
        return !m_starHidden && m_starImage == QLatin1String("filledStarOrange");
    }

    // Draws the bound tile into rect, asking the loader for the icon (which starts its fetch).
    void paint(QPainter* painter, const QRect& rect, RemoteImageLoader* loader) const;
    static QRect starRect(const QRect& tileRect);

private:
    std::optional<int> m_index;
    QString m_identity;
    OutsideText m_name;
    std::optional<QUrl> m_iconAddress;
    QString m_imageName;
    bool m_starHidden = true;
    QString m_starImage;
};
