#include "TRButton.h"

#include "FocusRing.h"
#include "UiAccessibility.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// The rounding of a button drawn by the style without a sheet (a bezel with slightly rounded
// corners).
constexpr qreal kStyleCornerRadius = 3;

// The corner radius that a style sheet gives the button's box, or none.
std::optional<qreal> styleSheetRadius(const QString& sheet) {
    static const QRegularExpression radius(QStringLiteral("border-radius\\s*:\\s*([0-9]*\\.?[0-9]+)px"));
    const QRegularExpressionMatch match = radius.match(sheet);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1).toDouble();
}

} // namespace

TRButton::TRButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent) {
    UiAccessibility::install();
}

void TRButton::setBgColor(const std::optional<QColor>& color) {
    m_bgColor = color;
    update();
}

void TRButton::setCornerRadius(qreal radius) {
    m_cornerRadius = radius;
    m_halfHeightCorners = false;
    update();
}

void TRButton::setCornerRadiusToHalfHeight() {
    m_halfHeightCorners = true;
    update();
}

void TRButton::setBorder(qreal width, const QColor& color) {
    m_borderWidth = qMax<qreal>(0, width);
    m_borderColor = color;
    update();
}

qreal TRButton::focusRingRadius() const {
    qreal radius = kStyleCornerRadius;
    if (m_halfHeightCorners || m_cornerRadius > 0) {
        radius = cornerRadius();
    } else if (const auto sheet = styleSheetRadius(styleSheet())) {
        radius = *sheet;
    }
    // As a style sheet's box, never rounder than half its smaller side.
    return qMin(radius, qMin(width(), height()) / 2.0);
}

void TRButton::setTitle(const QString& title) {
    setText(title);
    updateAttributedTitle();
}

void TRButton::updateAttributedTitle() {
    if (!m_textColor) {
        return;
    }
    updateAttributedTitle(font(), m_textColor);
}

void TRButton::updateAttributedTitle(const std::optional<QFont>& font, const std::optional<QColor>& color) {
    const std::optional<QColor> resulting = color ? color : m_textColor;
    if (!resulting || !font) {
        return;
    }
    m_titleColor = resulting;
    m_titleFont = font;
    update();
}

void TRButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_HasFocus; // the toolkit's ring instead of the style's mark
    if (m_titleColor) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            option.palette.setColor(group, QPalette::ButtonText, *m_titleColor);
        }
    }
    if (m_titleFont) {
        painter.setFont(*m_titleFont);
        option.fontMetrics = QFontMetrics(*m_titleFont);
    }
    if (m_bgColor || m_borderWidth > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The line lies inside the bounds: its middle is half its width in from the edge.
        const qreal inset = m_borderWidth / 2;
        const QRectF outline = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        const qreal radius = qMax<qreal>(0, cornerRadius() - inset);
        painter.setPen(m_borderWidth > 0 ? QPen(m_borderColor, m_borderWidth) : QPen(Qt::NoPen));
        painter.setBrush(m_bgColor ? QBrush(*m_bgColor) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(outline, radius, radius);
        painter.drawControl(QStyle::CE_PushButtonLabel, option);
    } else {
        painter.drawControl(QStyle::CE_PushButton, option);
    }
    if (FocusRing::isShown(this)) {
        FocusRing::paint(painter, QRectF(rect()), focusRingRadius());
    }
}
