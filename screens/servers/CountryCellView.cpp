/*
 * Binds a country, a city or the automatic choice to one reusable row and draws it. Both
 * configure() overloads start with clear() and then fill in only what their entry has, so whatever
 * they leave out stays hidden or empty. Painting fixes the image column on the left, then lets the
 * star, the hint and the marker take space from the right, and gives the title what remains. The
 * delegate, isFavorite and the hover flag lie outside the binding and must be set by whoever
 * reuses the row.
 */
#include "CountryCellView.h"

#include "CellDelegate.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "ui/ImageAsset.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace {

constexpr int kMargin = 16;
constexpr int kFlagWidth = 28;
constexpr int kFlagHeight = 21;
constexpr int kCountryStarSize = 18;
constexpr int kTitleGap = 12;
const QColor kDetailColour = QColor::fromRgbF(169.0 / 255, 169.0 / 255, 169.0 / 255, 1.0);
const QColor kHintColour = QColor(8, 129, 227);
const QColor kSeparatorColour = QColor(0, 0, 0, 20);
const QColor kMarkerColour = QColor(111, 118, 124);

// No code gives an empty name, for which paint() draws no image.
QString lowerIso(const std::optional<OutsideText>& iso) {
    return iso ? iso->rawString().toLower() : QString();
}

} // namespace

const QString& CountryCellView::identifier() {
    static const QString name = QStringLiteral("countryCellIdentifier");
    return name;
}

QString CountryCellView::filledStar() {
    return QStringLiteral("filledStarOrange");
}

QString CountryCellView::emptyStar() {
    return QStringLiteral("emptyStarOrange");
}

QString CountryCellView::connectHintText() {
    return QStringLiteral("Connect");
}

// The hover flag is not reset here, so a list drawing many rows with one object has to call
// setHovered() for each row, or the hint carries over to the next.
void CountryCellView::clear(int index) {
    m_index = index;
    m_identity.clear();
    m_title = OutsideText();
    m_titleDetail = OutsideText();
    m_imageName.clear();
    m_imageIsFlag = false;
    m_markerHidden = true;
    m_starHidden = true;
    m_starImage.clear();
}

void CountryCellView::configure(const Countries* country, int index, bool favorite, bool isAutomatic) {
    clear(index);
    if (isAutomatic) {
        m_identity = QStringLiteral("automatic");
        m_title = OutsideText::composed(u"Automatic", {}, OutsideText::Kind::Name);
        m_imageName = QStringLiteral("ic_globe");
        // Leaves with the star and the marker still hidden by clear().
        return;
    }
    // A null country is allowed and gives a row with an empty title and identity, no image and no
    // marker, but with a star.
    if (country) {
        m_identity = QStringLiteral("country:%1").arg(country->country_id());
        m_title = country->country_name().value_or(OutsideText());
        m_imageName = lowerIso(country->country_iso_code());
        m_imageIsFlag = true;
        m_markerHidden = !country->is_virtual();
    }
    m_starImage = favorite ? filledStar() : emptyStar();
    m_starHidden = false;
}

void CountryCellView::configure(const Cities& city, int index, bool favorite) {
    clear(index);
    m_identity = QStringLiteral("city:%1").arg(city.city_id());
    const auto country = city.country();
    const OutsideText countryName = country ? country->country_name().value_or(OutsideText()) : OutsideText();
    // A missing city or country name counts as empty text. For "Paris" and "France" the title is
    // "Paris - France".
    m_title = OutsideText::composed(u"%1 - %2", {city.city_name().value_or(OutsideText()), countryName},
                                    OutsideText::Kind::Name);
    // From the first "- <country>" to the end: the small grey part.
    const qsizetype detailStart = m_title.rawString().indexOf(QStringLiteral("- ") + countryName.rawString());
    // For "Paris - France" the match is at 6 and the detail is "- France". If composing changed
    // the country's text so that it is not found, the detail stays empty and the whole title is
    // drawn in the main style.
    if (detailStart >= 0) {
        m_titleDetail =
            OutsideText::admit(QStringView(m_title.rawString()).mid(detailStart), OutsideText::Kind::Name);
    }
    if (country) {
        m_imageName = lowerIso(country->country_iso_code());
        m_imageIsFlag = true;
        // A city has no marker of its own here: its country decides.
        m_markerHidden = !country->is_virtual();
    }
    m_starImage = favorite ? filledStar() : emptyStar();
    m_starHidden = false;
}

void CountryCellView::starAction() const {
    if (delegate && m_index) {
        // isFavorite goes out as it was last set from outside and need not agree with the star
        // image shown.
        delegate->favouriteToggled(*m_index, identifier(), isFavorite);
    }
}

QRect CountryCellView::starRect(const QRect& rowRect) {
    // Both + 1 make up for QRect's inclusive edges. In a row of 300 x 40 at 0,0 the star covers x
    // 266 to 283, leaving the margin of 16, and y 11 to 28, leaving 11 pixels above and below.
    return QRect(rowRect.right() - kMargin - kCountryStarSize + 1,
                 rowRect.center().y() - kCountryStarSize / 2 + 1, kCountryStarSize, kCountryStarSize);
}

void CountryCellView::paint(QPainter* painter, const QRect& rect, const QPalette& palette) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The images are requested for the device's pixel ratio to stay sharp on dense screens;
    // without a device 1.0 is used.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    int x = rect.left() + kMargin;
    if (!m_imageName.isEmpty()) {
        // A flag is 28 x 21, an icon 21 x 21; the icon is centred in the flag's width, (28 - 21) /
        // 2 = 3 pixels in.
        const QSize size = m_imageIsFlag ? QSize(kFlagWidth, kFlagHeight) : QSize(kFlagHeight, kFlagHeight);
        const QPixmap image = m_imageIsFlag ? ImageAsset::flagPixmap(m_imageName, size, ratio)
                                            : ImageAsset::pixmap(m_imageName, size, ratio);
        if (!image.isNull()) {
            painter->drawPixmap(
                QPoint(x + (kFlagWidth - size.width()) / 2, rect.center().y() - size.height() / 2 + 1),
                image);
        }
    }
    // Advances even when no image was drawn, so the titles of all rows start at the same x, 56
    // pixels from the row's left edge.
    x += kFlagWidth + kTitleGap;

    // The right edge of the space still free. The star, the hint and the marker each move it left,
    // so their order here is their order on screen from right to left. In a row 300 wide it starts
    // at 283 and is 254 after the star.
    int right = rect.right() - kMargin;
    if (!m_starHidden) {
        const QRect star = starRect(rect);
        const QPixmap image = ImageAsset::pixmap(m_starImage, star.size(), ratio);
        if (!image.isNull()) {
            painter->drawPixmap(star.topLeft(), image);
        }
        right = star.left() - kTitleGap;
    }
    QFont font = painter->font();
    // The hint takes space only while it shows, so the marker moves left and a long title is cut
    // shorter under the pointer.
    if (m_hovered) {
        painter->setPen(kHintColour);
        const int width = QFontMetrics(font).horizontalAdvance(connectHintText());
        painter->drawText(QRect(right - width, rect.top(), width, rect.height()), Qt::AlignVCenter,
                          connectHintText());
        right -= width + kTitleGap;
    }
    if (!m_markerHidden) {
        QFont small = font;
        small.setPointSizeF(9);
        painter->setFont(small);
        const QString marker = QStringLiteral("Virtual");
        // The 10 extra pixels leave 5 on either side of the word inside the pill.
        const int width = QFontMetrics(small).horizontalAdvance(marker) + 10;
        const QRect pill(right - width, rect.center().y() - 8, width, 16);
        painter->setPen(kMarkerColour);
        painter->drawRoundedRect(pill, 8, 8);
        painter->drawText(pill, Qt::AlignCenter, marker);
        // Puts the row's own font back for the title, which is also measured with it.
        painter->setFont(font);
        right = pill.left() - kTitleGap;
    }

    // In a narrow row the parts on the right can pass x; the width then stays at 0 instead of
    // going negative.
    const QRect titleRect(x, rect.top(), std::max(0, right - x), rect.height());
    const QString& title = m_title.rawString();
    const QString& titleDetail = m_titleDetail.rawString();
    // Works because the detail runs to the end of the title: "Paris - France" has 14 characters
    // and "- France" 8, so the first 6 remain, with the space before the dash.
    const QString main = title.left(title.size() - titleDetail.size());
    painter->setPen(palette.color(QPalette::WindowText));
    const QFontMetrics metrics(font);
    // The main part is fitted first and may use the full width; the detail gets only what is left
    // and is the first to be elided.
    const QString shownMain = metrics.elidedText(main, Qt::ElideRight, titleRect.width());
    painter->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, shownMain);
    if (!titleDetail.isEmpty()) {
        QFont detailFont = font;
        detailFont.setPointSizeF(11 * 0.75); // 11 points of the platform's 72-dpi scale
        painter->setFont(detailFont);
        painter->setPen(kDetailColour);
        // Measured on the elided text, so the detail begins right after what was really drawn.
        const int used = metrics.horizontalAdvance(shownMain);
        const QRect detailRect = titleRect.adjusted(used, 0, 0, 0);
        painter->drawText(
            detailRect, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(detailFont).elidedText(titleDetail, Qt::ElideRight, detailRect.width()));
    }

    painter->setPen(kSeparatorColour);
    painter->drawLine(rect.left() + kMargin, rect.bottom(), rect.right() - kMargin, rect.bottom());
    painter->restore();
}
