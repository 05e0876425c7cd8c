/*
 * Draws a check box whose title wraps, with the style supplying only the box and its measures. One
 * layout routine serves both the size calculation and the painting, so the height given to a
 * layout matches the lines drawn. Everything is placed from the left: box, the style's spacing,
 * then the title, all measured with the widget's own font().
 */
#include "TRCheckBoxButton.h"

#include "FocusRing.h"
#include "UiAccessibility.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QtMath>
#include <cmath>

namespace {

// The style's box is square with slightly rounded corners; the ring follows them.
constexpr qreal kBoxCornerRadius = 2;

QFont systemFontOfSize(int pointSize) {
    QFont font;
    font.setPointSize(pointSize);
    return font;
}

// The title laid out in lines of the given width, the first indented.
void layOut(QTextLayout& layout, qreal width, qreal indent) {
    // Breaks at words, or inside a word that is wider than the line, so a long word cannot run out
    // of the width.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    bool first = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        const qreal x = first ? indent : 0;
        // With a width of 100 and an indent of 5 the first line gets 95 and the others 100. The
        // floor of 1 keeps the width positive when the button is narrower than its box.
        line.setLineWidth(std::max<qreal>(1, width - x));
        line.setPosition(QPointF(x, y));
        y += line.height();
        first = false;
    }
    layout.endLayout();
}

} // namespace

TRCheckBoxButton::TRCheckBoxButton(const QString& title, QWidget* parent)
    : QCheckBox(title, parent)
    , m_textFont(systemFontOfSize(15)) {
    UiAccessibility::install();
    setFont(systemFontOfSize(15));
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    updateAttributedTitle();
}

void TRCheckBoxButton::setTextColor(const QColor& color) {
    m_textColor = color;
    updateAttributedTitle();
}

void TRCheckBoxButton::setTextFont(const QFont& font) {
    m_textFont = font;
    updateAttributedTitle();
}

// Nothing is cached: the layout is told to ask for the size again and the next paint builds the
// title from the current values.
void TRCheckBoxButton::updateAttributedTitle() {
    updateGeometry();
    update();
}

QRectF TRCheckBoxButton::indicatorRect() const {
    QStyleOptionButton option;
    option.initFrom(this);
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    const qreal lineHeight = QFontMetricsF(font()).height();
    return QRectF(0, std::max<qreal>(0, (lineHeight - h) / 2), w, h);
}

qreal TRCheckBoxButton::titleLeft() const {
    QStyleOptionButton option;
    option.initFrom(this);
    return indicatorRect().right() + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
}

QList<QRectF> TRCheckBoxButton::titleLineRects(int width) const {
    QTextLayout layout(text(), font());
    const qreal left = titleLeft();
    layOut(layout, width - left, kFirstLineIndent);
    QList<QRectF> rects;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        rects.append(
            QRectF(left + line.position().x(), line.position().y(), line.naturalTextWidth(), line.height()));
    }
    return rects;
}

int TRCheckBoxButton::heightForWidth(int width) const {
    const QList<QRectF> lines = titleLineRects(width);
    const qreal textBottom = lines.isEmpty() ? 0 : lines.last().bottom();
    // The lower of the two bottoms counts, so a short title never cuts the box. Rounding up keeps
    // a fractional last line whole.
    return int(std::ceil(std::max(textBottom, indicatorRect().bottom())));
}

QSize TRCheckBoxButton::sizeHint() const {
    // The width that holds the title unwrapped, first-line indent included; rounding down could
    // push the last word onto a second line.
    const int width =
        int(std::ceil(titleLeft() + kFirstLineIndent + QFontMetricsF(font()).horizontalAdvance(text())));
    return QSize(width, heightForWidth(width));
}

QSize TRCheckBoxButton::minimumSizeHint() const {
    // Room for the box and its spacing only, so a layout may squeeze the title and make it wrap.
    return QSize(int(std::ceil(titleLeft())), int(std::ceil(indicatorRect().bottom())));
}

bool TRCheckBoxButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void TRCheckBoxButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_HasFocus; // the toolkit's ring instead of the style's mark
    // The style draws in whole pixels, so the box is widened to the pixels it touches; the focus
    // ring uses this same rectangle.
    option.rect = indicatorRect().toAlignedRect();
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    if (FocusRing::isShown(this)) {
        FocusRing::paint(painter, QRectF(option.rect), kBoxCornerRadius);
    }

    QTextLayout layout(text(), font());
    const qreal left = titleLeft();
    // The same width and indent as in titleLineRects(), which must stay so for the reported
    // rectangles to match the drawn lines.
    layOut(layout, width() - left, kFirstLineIndent);
    painter.setPen(m_textColor);
    layout.draw(&painter, QPointF(left, 0));
}
