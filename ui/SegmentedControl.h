#pragma once

#include <QColor>
#include <QTabBar>

// A row of joined segments of which one is chosen, as the settings screen's sections: every segment
// framed in the tint, the chosen one filled with it. Clicks, the arrow keys and assistive technology
// choose a segment as a tab bar's tabs. While the keyboard brought the focus to it, the toolkit's
// ring (FocusRing) goes round the row, in a margin the segments leave free for it.
class SegmentedControl : public QTabBar {
    Q_OBJECT
public:
    explicit SegmentedControl(const QColor& tint, QWidget* parent = nullptr);

    // The rectangle the segments are drawn in (widget coordinates), inside the ring's margin.
    QRect segmentsRect() const;

    // The free margin round the segments.
    static constexpr int kRingMargin = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
};
