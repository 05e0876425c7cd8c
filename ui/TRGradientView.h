#pragma once

#include <QColor>
#include <QWidget>

// A decorative view filled with a three-colour gradient from top to bottom, its two top corners
// rounded by cornerRadius (the bottom corners stay square whatever the corner flags say; the flags
// are only stored). With its defaults (all colours clear) it shows nothing.
class TRGradientView : public QWidget {
    Q_OBJECT
public:
    explicit TRGradientView(QWidget* parent = nullptr);

    QColor colorTop() const { return m_top; }
    void setColorTop(const QColor& color);
    QColor colorMiddle() const { return m_middle; }
    void setColorMiddle(const QColor& color);
    QColor colorBottom() const { return m_bottom; }
    void setColorBottom(const QColor& color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    bool topLeft = false, topRight = false, bottomLeft = false, bottomRight = false;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_top = Qt::transparent;
    QColor m_middle = Qt::transparent;
    QColor m_bottom = Qt::transparent;
    qreal m_cornerRadius = 0;
};
