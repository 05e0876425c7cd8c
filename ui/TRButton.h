#pragma once

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <optional>

// The push button of nearly every screen: its title in a chosen text colour, an optional pointer
// shape over it (QWidget::setCursor), optionally a rounded fill and a border of its own instead of
// the style's frame. The style's focus mark is not drawn; the keyboard's focus shows as the
// toolkit's ring (FocusRing) along the button's rounded edge. Setting bgColor or textColor only stores the
// value; the title is restyled by setTitle() and the two updateAttributedTitle() calls, so the
// construction code of a screen sets the colours first and then the title (or restyles).
class TRButton : public QPushButton {
    Q_OBJECT
public:
    explicit TRButton(const QString& title = QString(), QWidget* parent = nullptr);

    const std::optional<QColor>& bgColor() const { return m_bgColor; }
    void setBgColor(const std::optional<QColor>& color);
    const std::optional<QColor>& textColor() const { return m_textColor; }
    void setTextColor(const std::optional<QColor>& color) { m_textColor = color; }
    // Radius of the rounded fill drawn with bgColor and of the border.
    void setCornerRadius(qreal radius);
    // Rounds the corners to half the button's height, whatever height the layout gives it (a pill).
    void setCornerRadiusToHalfHeight();
    // The radius the fill and the border are drawn with now.
    qreal cornerRadius() const { return m_halfHeightCorners ? height() / 2.0 : m_cornerRadius; }
    // The radius of the edge the focus ring follows: the corner radius when one is set, else that
    // of a style sheet of the button's own ("border-radius: 15px"), else the style's small rounding.
    qreal focusRingRadius() const;
    // A line of that width and colour around the button, in place of the style's frame; a width of
    // 0 removes it.
    void setBorder(qreal width, const QColor& color);
    qreal borderWidth() const { return m_borderWidth; }
    const QColor& borderColor() const { return m_borderColor; }

    QString title() const { return text(); }
    // Sets the title, then restyles it with textColor.
    void setTitle(const QString& title);

    // Restyles the title with textColor and the button's own font; nothing while textColor is absent.
    void updateAttributedTitle();
    // Restyles the title with the font and the colour (textColor when no colour is given); nothing
    // when no colour results or no font is given. The settings screen marks its chosen entry so.
    void updateAttributedTitle(const std::optional<QFont>& font, const std::optional<QColor>& color);

    // The colour and font the title is drawn with; absent while it has the base button's style.
    const std::optional<QColor>& titleColor() const { return m_titleColor; }
    const std::optional<QFont>& titleFont() const { return m_titleFont; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_bgColor;
    std::optional<QColor> m_textColor;
    std::optional<QColor> m_titleColor;
    std::optional<QFont> m_titleFont;
    qreal m_cornerRadius = 0;
    bool m_halfHeightCorners = false;
    qreal m_borderWidth = 0;
    QColor m_borderColor;
};
