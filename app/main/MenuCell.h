#pragma once

#include "HoverTracker.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class TRLabel;
class QPropertyAnimation;

// One row of the side menu ("MenuCell"): the image (tag 1), the title (tag 2) and the selection
// bar (tag 3), a coloured bar behind them that grows from the middle of the row when the row is
// chosen. The cell can be dimmed and can track the pointer, lighting up while the pointer is over
// it.
class MenuCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 45;
    static constexpr int imageSize = 24;
    // The image sits in the middle of the collapsed menu; the title starts where that ends.
    static constexpr int imageLeft = 23;
    static constexpr int titleLeft = 70;

    explicit MenuCell(QWidget* parent = nullptr);
    // Hover tracking ends before the row does: ~QWidget sends a last Leave event, which must not
    // reach handlers of a row already destroyed.
    ~MenuCell() override;

    // The image by name (ImageAsset); an empty name shows none.
    void setImageName(const QString& name);
    QString imageName() const { return m_imageName; }
    void setTitle(const QString& title);
    QString title() const;
    void setTitleColor(const QColor& color);
    QColor titleColor() const { return m_titleColor; }

    // The selection bar: shown or hidden, its colour, and its frame animated to a rectangle of the
    // cell (the animation also runs while the cell is off screen).
    void setSelectionBarHidden(bool hidden);
    bool isSelectionBarHidden() const;
    void setSelectionBarColor(const QColor& color);
    QColor selectionBarColor() const { return m_barColor; }
    void animateSelectionBar(const QRect& frame);
    // Shows the bar over the whole row at once (the selected row of a new cell).
    void coverRowWithSelectionBar();
    QWidget* selectionBar() const { return m_bar; }

    // Opacity of the whole cell (1 = normal, 0.3 = not available).
    void setAlphaValue(qreal alpha);
    qreal alphaValue() const { return m_alpha; }

    // The cell's own tracking area: while it has one, the pointer over the cell lights it up.
    bool hasTrackingArea() const { return m_tracker != nullptr; }
    void addTrackingArea();
    void removeTrackingAreas();
    // The layer background set by the hover (clear when none).
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);
    // The row the keyboard stands on while the menu has the focus: a ring inside the row.
    void setKeyboardFocus(bool focused);
    bool hasKeyboardFocus() const { return m_keyboardFocus; }

    TRLabel* imageView() const { return m_image; }
    TRLabel* titleField() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TRLabel* m_image = nullptr;
    TRLabel* m_title = nullptr;
    QWidget* m_bar = nullptr;
    QPropertyAnimation* m_barAnimation = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPointer<HoverTracker> m_tracker;
    QString m_imageName;
    QColor m_titleColor;
    QColor m_barColor;
    QColor m_background = Qt::transparent;
    qreal m_alpha = 1.0;
    bool m_keyboardFocus = false;
    // The bar covers the whole row (it follows the row's width).
    bool m_barCoversRow = false;
};
