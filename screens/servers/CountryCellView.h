#pragma once

#include "outside/text/OutsideText.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>

class CellDelegate;
class Cities;
class Countries;
class QPainter;
class QPalette;

// The row of every country and city list of the server screens: a flag, a title, a marker for
// virtual locations, a star for the favourites and, while the pointer is over the row, a connect
// hint. The row decides nothing: its screen binds it to an entry and receives the star presses.
//
// Lists draw many rows with one CountryCellView: the list's item delegate binds it to each visible
// row in turn and draws it (paint()), so a list of a thousand entries holds no widget per row.
// Every binding overwrites the index, the title, the images and the visibility of the star and the
// marker, so nothing of a previous entry survives. Main thread only.
class CountryCellView {
public:
    // The identifier of this kind of row, passed with the star presses.
    static const QString& identifier();
    static constexpr int rowHeight = 40;

    // Binds a country, or (isAutomatic) the "Automatic" row, for which country is not read.
    void configure(const Countries* country, int index, bool favorite, bool isAutomatic);
    // Binds a city: "<city> - <country>", the country part small and grey, with the country's flag.
    void configure(const Cities& city, int index, bool favorite);

    // The star was pressed: tells the delegate (with the index and isFavorite) when both are set.
    void starAction() const;

    // Receives the star presses; not owned. The screen sets it for country and city rows.
    CellDelegate* delegate = nullptr;
    // Passed with a star press; no binding changes it.
    bool isFavorite = false;

    std::optional<int> index() const { return m_index; }
    // What the row stands for, the same in every list and after a reload: "automatic", or the
    // country's or city's id ("country:49", "city:7"); empty when it is bound to nothing.
    QString identity() const { return m_identity; }
    // The whole title as a user reads it, and the part of it drawn small and grey (city rows).
    const OutsideText& title() const { return m_title; }
    const OutsideText& titleDetail() const { return m_titleDetail; }
    // The image: a flag (by lower-case ISO code) or a named icon; empty for none.
    QString imageName() const { return m_imageName; }
    bool imageIsFlag() const { return m_imageIsFlag; }
    bool isVirtualMarkerHidden() const { return m_markerHidden; }
    bool isStarHidden() const { return m_starHidden; }
    // "filledStarOrange" or "emptyStarOrange".
    QString starImageName() const { return m_starImage; }
    bool isShownAsFavourite() const { return !m_starHidden && m_starImage == filledStar(); }

    // The connect hint shows while the pointer is over the row.
    void setHovered(bool hovered) { m_hovered = hovered; }
    bool isConnectHintShown() const { return m_hovered; }
    static QString connectHintText();

    // Draws the bound row into rect.
    void paint(QPainter* painter, const QRect& rect, const QPalette& palette) const;
    // Where the star is drawn in a row of that rect (also where it takes presses).
    static QRect starRect(const QRect& rowRect);

private:
    static QString filledStar();
    static QString emptyStar();
    void clear(int index);

    std::optional<int> m_index;
    QString m_identity;
    OutsideText m_title;
    OutsideText m_titleDetail;
    QString m_imageName;
    bool m_imageIsFlag = false;
    bool m_markerHidden = true;
    bool m_starHidden = true;
    QString m_starImage;
    bool m_hovered = false;
};
