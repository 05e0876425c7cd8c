#pragma once

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>

// The check box of the settings screen and of the connected screen's feature list: a grey title
// that wraps onto further lines, its first line indented 5 points. The keyboard's focus shows as the
// toolkit's ring (FocusRing) on the box, not as the style's mark. The whole button (box and title)
// takes the click.
class TRCheckBoxButton : public QCheckBox {
    Q_OBJECT
public:
    explicit TRCheckBoxButton(const QString& title = QString(), QWidget* parent = nullptr);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    // Stored and restyles the title, which keeps the button's own font.
    QFont textFont() const { return m_textFont; }
    void setTextFont(const QFont& font);

    // Rebuilds the title: textColor, the button's font, wrapping, indent; layout measures it anew.
    void updateAttributedTitle();

    // Where the title's lines are drawn for the current width (widget coordinates).
    QList<QRectF> titleLineRects() const { return titleLineRects(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static constexpr qreal kFirstLineIndent = 5;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QList<QRectF> titleLineRects(int width) const;
    QRectF indicatorRect() const;
    qreal titleLeft() const;

    QColor m_textColor{142, 142, 142};
    QFont m_textFont;
};
