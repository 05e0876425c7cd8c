#pragma once

#include <QColor>
#include <QTabBar>

// A row of joined segments of which one is chosen, as the settings screen's sections: every segment
// framed in the tint, the chosen one filled with it. Clicks, the arrow keys and assistive technology
// choose a segment as a tab bar's tabs, and every press acts (segmentPressed), also a press on the
// segment already chosen: a click on it, Space or Return on the row, or its accessible press.
// Assistive technology finds a list of page tabs named by what the row is (its accessible name,
// "Settings sections"), not by the chosen segment. While the keyboard brought the focus to it, the
// toolkit's ring (FocusRing) goes round the row, in a margin the segments leave free for it.
class SegmentedControl : public QTabBar {
    Q_OBJECT
public:
    explicit SegmentedControl(const QColor& tint, QWidget* parent = nullptr);

    // A press on the segment, as a click on it: chooses it, or presses it again when it is chosen.
    void pressSegment(int index);

    // The rectangle the segments are drawn in (widget coordinates), inside the ring's margin.
    QRect segmentsRect() const;

    // The free margin round the segments.
    static constexpr int kRingMargin = 4;

signals:
    // A segment was chosen (by the user or from code) or the chosen one was pressed again.
    void segmentPressed(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
