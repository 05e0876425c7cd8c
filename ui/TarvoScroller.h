#pragma once

#include <QScrollBar>

// The scroll bar of the program's lists: a light grey knob (208/255) over a transparent slot.
class TarvoScroller : public QScrollBar {
    Q_OBJECT
public:
    explicit TarvoScroller(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

    // Where the knob is drawn.
    QRect knobRect() const;
    static QColor knobColor() { return QColor(208, 208, 208); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
