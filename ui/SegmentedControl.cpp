#include "SegmentedControl.h"

#include "FocusRing.h"
#include "KeyboardActivation.h"
#include "UiAccessibility.h"

#include <QKeyEvent>
#include <QPainter>

SegmentedControl::SegmentedControl(const QColor& tint, QWidget* parent)
    : QTabBar(parent) {
    UiAccessibility::install();
    setDrawBase(false);
    setExpanding(false);
    // The margins are outside the segments' frames: the outer ones leave the ring its room.
    setStyleSheet(QStringLiteral("QTabBar::tab { padding: 6px 18px; border: 1px solid %1; color: %1;"
                                 " margin-top: %2px; margin-bottom: %2px; }"
                                 "QTabBar::tab:first { margin-left: %2px; }"
                                 "QTabBar::tab:last { margin-right: %2px; }"
                                 "QTabBar::tab:only-one { margin-left: %2px; margin-right: %2px; }"
                                 "QTabBar::tab:selected { background: %1; color: white; }")
                      .arg(tint.name())
                      .arg(kRingMargin));
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0) {
            emit segmentPressed(index);
        }
    });
    // A click on the chosen segment changes nothing of the bar's own, and acts all the same.
    connect(this, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == currentIndex()) {
            emit segmentPressed(index);
        }
    });
}

void SegmentedControl::pressSegment(int index) {
    if (index < 0 || index >= count() || !isEnabled() || !isTabEnabled(index)) {
        return;
    }
    if (index == currentIndex()) {
        emit segmentPressed(index);
    } else {
        setCurrentIndex(index);
    }
}

void SegmentedControl::keyPressEvent(QKeyEvent* event) {
    if (KeyboardActivation::activates(event)) {
        event->accept();
        if (!event->isAutoRepeat()) {
            pressSegment(currentIndex());
        }
        return;
    }
    QTabBar::keyPressEvent(event);
}

QRect SegmentedControl::segmentsRect() const {
    if (count() == 0) {
        return {};
    }
    return tabRect(0)
        .united(tabRect(count() - 1))
        .adjusted(kRingMargin, kRingMargin, -kRingMargin, -kRingMargin);
}

void SegmentedControl::paintEvent(QPaintEvent* event) {
    QTabBar::paintEvent(event);
    if (count() == 0 || !FocusRing::isShown(this)) {
        return;
    }
    // Round the segments with a point of space between: the chosen one is filled with the tint.
    const qreal reach = FocusRing::width + 1;
    QPainter painter(this);
    FocusRing::paint(painter, QRectF(segmentsRect()).adjusted(-reach, -reach, reach, reach), reach);
}
