#pragma once

#include <QColor>
#include <QPushButton>

// A push button drawn as a rounded, bordered box with its title centred and indented 10 points.
// Every setter applies its value at once; every draw applies the style again, so a title changed in
// code shows with the style on the next draw. The keyboard's focus shows as the toolkit's ring
// (FocusRing) along the rounded box.
class TRProtocolButton : public QPushButton {
    Q_OBJECT
public:
    explicit TRProtocolButton(const QString& title = QString(), QWidget* parent = nullptr);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    qreal buttonCornerRadius() const { return m_cornerRadius; }
    void setButtonCornerRadius(qreal radius);
    qreal buttonBorderWidth() const { return m_borderWidth; }
    void setButtonBorderWidth(qreal width);
    QColor buttonBorderColor() const { return m_borderColor; }
    void setButtonBorderColor(const QColor& color);

    // Applies the four properties (a repaint with them).
    void applyStyle();

    // First-line indent of the title.
    static constexpr qreal kTitleIndent = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_textColor = Qt::black;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    QColor m_borderColor = Qt::black;
};
