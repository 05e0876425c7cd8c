#pragma once

#include <QList>
#include <QToolButton>
#include <QWidget>
#include <functional>

// A row of up to five stars from which the user picks a whole number of stars: each star is a
// button ("1 star" ... "5 stars" to assistive technology), drawn with the bundle's star images
// ("ic_ratingstar" up to the rating or the star under the pointer, "ic_ratingstarinactive"
// after). Picking a star reports the rating to the delegate callback.
class StarRatingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxRating = 5;

    explicit StarRatingView(QWidget* parent = nullptr);

    double rating() const { return m_rating; }
    // Shows the rating (whole stars; 0 shows none); reports nothing.
    void setRating(double rating);

    // Receives each rating the user picks.
    void setDelegate(std::function<void(double rating)> delegate) { m_delegate = std::move(delegate); }

    QToolButton* starButton(int stars) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintStars(int highlighted);
    void pick(int stars);

    double m_rating = 0;
    std::function<void(double)> m_delegate;
    QList<QToolButton*> m_stars;
};
