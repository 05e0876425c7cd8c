/*
 * Draws one menu row from stacked children: the selection bar lowest, then the image and the
 * title, all above the background and keyboard ring that the row paints itself. Hover handlers
 * only store a colour and request a repaint. The bar reaches its size either by animation or at
 * once, and both ways update m_barCoversRow, which the resize handling needs to know whether the
 * bar must follow the row's width.
 */
#include "MenuCell.h"

#include "HoverTracker.h"
#include "ui/ImageAsset.h"
#include "ui/TRLabel.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>

namespace {

// The pointer's highlight over a row.
const QColor kHoverColor = QColor::fromRgbF(0.71f, 0.808f, 0.894f, 1.0f);
// The bar is drawn lightly, so that the row's title (in the same colour) stays readable on it.
constexpr qreal kBarOpacity = 0.16;
constexpr int kBarAnimationMs = 250;

// The selection bar: a plain rectangle of its colour.
class SelectionBar : public QWidget {
public:
    using QWidget::QWidget;
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor fill = color;
        // Scales the colour's own alpha instead of replacing it: an opaque colour is drawn at
        // 0.16, a half-transparent one at 0.08.
        fill.setAlphaF(fill.alphaF() * kBarOpacity);
        painter.fillRect(rect(), fill);
    }
};

} // namespace

MenuCell::MenuCell(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("MenuCell"));
    setAttribute(Qt::WA_Hover);
    auto* bar = new SelectionBar(this);
    bar->setObjectName(QStringLiteral("selectionBar"));
    bar->setProperty("tag", 3);
    bar->setGeometry(0, 0, 0, rowHeight);
    bar->hide();
    m_bar = bar;
    m_barAnimation = new QPropertyAnimation(m_bar, "geometry", this);
    m_barAnimation->setDuration(kBarAnimationMs);

    m_image = new TRLabel(this);
    m_image->setObjectName(QStringLiteral("menuImage"));
    m_image->setProperty("tag", 1);
    // Centred vertically in whole pixels: (45 - 24) / 2 gives 10.
    m_image->setGeometry(imageLeft, (rowHeight - imageSize) / 2, imageSize, imageSize);

    m_title = new TRLabel(this);
    m_title->setObjectName(QStringLiteral("menuTitle"));
    m_title->setProperty("tag", 2);
    QFont font = m_title->font();
    font.setPixelSize(13);
    m_title->setFont(font);

    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
    setFixedHeight(rowHeight);
}

void MenuCell::setImageName(const QString& name) {
    m_imageName = name;
    m_image->setPixmap(ImageAsset::pixmap(name, QSize(imageSize, imageSize), devicePixelRatioF()));
}

void MenuCell::setTitle(const QString& title) {
    m_title->setText(title);
    setAccessibleName(title);
    m_title->setAccessibleName(title);
    m_image->setAccessibleName(title);
}

QString MenuCell::title() const {
    return m_title->text();
}

void MenuCell::setTitleColor(const QColor& color) {
    m_titleColor = color;
    // A style sheet, since the menu's own style sheet would win over the label's palette.
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

void MenuCell::setSelectionBarHidden(bool hidden) {
    m_bar->setVisible(!hidden);
    if (!hidden) {
        // Puts the bar under the image and title, which it would otherwise cover.
        m_bar->lower();
    }
}

bool MenuCell::isSelectionBarHidden() const {
    // Asks for the bar's own hidden flag, not its visibility on screen, so the answer holds while
    // the whole menu is not shown.
    return m_bar->isHidden();
}

void MenuCell::setSelectionBarColor(const QColor& color) {
    m_barColor = color;
    static_cast<SelectionBar*>(m_bar)->color = color;
    m_bar->update();
}

void MenuCell::animateSelectionBar(const QRect& frame) {
    // Only a frame that starts at the left edge with some width counts as covering the row; a bar
    // shrinking to a point in the middle does not, and later resizes leave it alone.
    m_barCoversRow = frame.x() == 0 && frame.width() > 0;
    m_barAnimation->stop();
    // Starts from where the bar is now, so interrupting a running animation causes no jump.
    m_barAnimation->setStartValue(m_bar->geometry());
    m_barAnimation->setEndValue(frame);
    m_barAnimation->start();
}

void MenuCell::coverRowWithSelectionBar() {
    // A running animation would overwrite the geometry set below on its next step.
    m_barAnimation->stop();
    m_barCoversRow = true;
    m_bar->setGeometry(0, 0, width(), rowHeight);
    setSelectionBarHidden(false);
}

void MenuCell::setAlphaValue(qreal alpha) {
    m_alpha = alpha;
    m_opacity->setOpacity(alpha);
}

MenuCell::~MenuCell() {
    removeTrackingAreas();
}

void MenuCell::addTrackingArea() {
    m_tracker = new HoverTracker(
        this, [this](QWidget*) { setBackgroundColor(kHoverColor); },
        [this](QWidget*) { setBackgroundColor(Qt::transparent); });
}

void MenuCell::removeTrackingAreas() {
    // Searches the children instead of using m_tracker, which remembers just the newest tracker if
    // tracking was added more than once.
    for (HoverTracker* tracker : findChildren<HoverTracker*>(QString(), Qt::FindDirectChildrenOnly)) {
        delete tracker;
    }
    m_tracker = nullptr;
}

void MenuCell::setBackgroundColor(const QColor& color) {
    m_background = color;
    update();
}

void MenuCell::setKeyboardFocus(bool focused) {
    if (focused != m_keyboardFocus) {
        m_keyboardFocus = focused;
        update();
    }
}

void MenuCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A fully transparent background is painted white, so ending a hover restores the plain row.
    painter.fillRect(rect(), m_background.alpha() == 0 ? QColor(Qt::white) : m_background);
    if (m_keyboardFocus) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(33, 167, 244), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
    }
}

void MenuCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At a width of 200 the title gets 200 - 70 - 4 = 126 pixels; at the collapsed 70 the result
    // would be -4 and is held at 0.
    m_title->setGeometry(titleLeft, 0, qMax(0, width() - titleLeft - 4), rowHeight);
    // A bar that has grown over the whole row keeps covering it when the menu widens.
    if (m_barCoversRow && m_barAnimation->state() != QAbstractAnimation::Running) {
        m_bar->setGeometry(0, 0, width(), rowHeight);
    }
}
