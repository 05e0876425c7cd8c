#include "TRButton.h"

#include "UiAccessibility.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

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
    update();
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
    option.state &= ~QStyle::State_HasFocus; // no focus ring
    if (m_titleColor) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            option.palette.setColor(group, QPalette::ButtonText, *m_titleColor);
        }
    }
    if (m_titleFont) {
        painter.setFont(*m_titleFont);
        option.fontMetrics = QFontMetrics(*m_titleFont);
    }
    if (m_bgColor) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_bgColor);
        painter.drawRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.drawControl(QStyle::CE_PushButtonLabel, option);
    } else {
        painter.drawControl(QStyle::CE_PushButton, option);
    }
}
