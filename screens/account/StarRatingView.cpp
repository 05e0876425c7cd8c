/*
 * Draws a row of star buttons and keeps the picked rating apart from what is painted. Hovering
 * repaints the row as a preview and leaves the rating alone; leaving a star paints the stored
 * rating again. A click stores the rating first and then reports it, while setRating called from
 * outside stores and paints without a report.
 */
#include "StarRatingView.h"

#include "ui/ImageAsset.h"
#include "ui/PlainToolTip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>

namespace {

constexpr int kStarSize = 32;

} // namespace

StarRatingView::StarRatingView(QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(QStringLiteral("Rating"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (int stars = 1; stars <= maxRating; ++stars) {
        auto* star = new QToolButton(this);
        star->setAutoRaise(true);
        star->setIconSize(QSize(kStarSize, kStarSize));
        star->setAccessibleName(stars == 1 ? QStringLiteral("1 star")
                                           : QStringLiteral("%1 stars").arg(stars));
        PlainToolTip::set(star, star->accessibleName());
        // Makes Qt send the button the hover events that eventFilter relies on for the preview.
        star->setAttribute(Qt::WA_Hover);
        star->installEventFilter(this);
        connect(star, &QToolButton::clicked, this, [this, stars] { pick(stars); });
        row->addWidget(star);
        m_stars.append(star);
    }
    paintStars(0);
}

QToolButton* StarRatingView::starButton(int stars) const {
    // Stars count from 1 and the list from 0; a number outside the row gives null.
    return stars >= 1 && stars <= m_stars.size() ? m_stars.at(stars - 1) : nullptr;
}

void StarRatingView::setRating(double rating) {
    // Rounded first, then held to the range: 3.6 becomes 4, 7 becomes 5 and -2 becomes 0.
    m_rating = qBound(0.0, static_cast<double>(qRound(rating)), static_cast<double>(maxRating));
    paintStars(static_cast<int>(m_rating));
}

void StarRatingView::pick(int stars) {
    setRating(stars);
    if (m_delegate) {
        m_delegate(m_rating);
    }
}

void StarRatingView::paintStars(int highlighted) {
    const qreal ratio = devicePixelRatioF();
    const QIcon on(ImageAsset::pixmap(QStringLiteral("ic_ratingstar"), QSize(kStarSize, kStarSize), ratio));
    const QIcon off(
        ImageAsset::pixmap(QStringLiteral("ic_ratingstarinactive"), QSize(kStarSize, kStarSize), ratio));
    for (int index = 0; index < m_stars.size(); ++index) {
        // With 3 highlighted, indexes 0 to 2 get the lit image and 3 and 4 the unlit one.
        m_stars.at(index)->setIcon(index < highlighted ? on : off);
    }
}

bool StarRatingView::eventFilter(QObject* watched, QEvent* event) {
    // An object that is not one of the stars gives -1 and goes straight to the base class.
    const int index = m_stars.indexOf(qobject_cast<QToolButton*>(watched));
    if (index >= 0) {
        if (event->type() == QEvent::HoverEnter) {
            paintStars(index + 1);
        } else if (event->type() == QEvent::HoverLeave) {
            paintStars(static_cast<int>(m_rating));
        }
    }
    return QWidget::eventFilter(watched, event);
}
