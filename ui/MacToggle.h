#pragma once

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

// An animated on/off switch: a track with rounded ends and a round knob that slides from the left
// (off) to the right (on). A click, the space key, an assistive technology's toggle, or setting isOn
// from code all end in the same 0.3 s animation, after which the new state is reported: first to
// callback, then to the delegate. One change gives one animation and one report; a report whose
// receiver sets the same state again does not start another round. While the switch animates only
// touches are ignored: a click or the space key flips it again, and the report at the end tells
// the last state. The keyboard's focus shows as the toolkit's ring (FocusRing) along the track.
// 35 x 22 with the defaults.
class MacToggle : public QWidget {
    Q_OBJECT
public:
    explicit MacToggle(QWidget* parent = nullptr);

    bool isOn() const { return m_isOn; }
    // Stores the state and animates to it (also when it is the state already).
    void setIsOn(bool on);

    // Receives toggleDidChange only when it adopts ToggleActionDelegate.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    std::function<void(bool)> callback;

    // The height of the switch and its track (22).
    qreal toggleHeight() const { return m_height; }
    // The stored radius, or the knob's own radius when none is stored.
    qreal radius() const;
    void setRadius(const std::optional<qreal>& radius);
    bool hasToggleBorder() const { return m_hasToggleBorder; }
    void setHasToggleBorder(bool border);
    qreal outlineWidth() const { return m_outlineWidth; }
    void setOutlineWidth(qreal width);
    qreal toggleBorderWidth() const { return m_toggleBorderWidth; }
    void setToggleBorderWidth(qreal width);
    QColor outlineColor() const { return m_outlineColor; }
    void setOutlineColor(const QColor& color);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor& color);
    QColor toggleColor() const { return m_toggleColor; }
    void setToggleColor(const QColor& color);
    QColor toggleunSelectedColor() const { return m_toggleUnselectedColor; }
    void setToggleunSelectedColor(const QColor& color) { m_toggleUnselectedColor = color; }
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& color);

    // What is drawn now (widget coordinates).
    QRectF trackRect() const;
    QRectF knobRect() const;
    qreal knobBorderWidth() const { return m_hasToggleBorder ? m_toggleBorderWidth : 0; }
    qreal trackBorderWidth() const { return m_trackBorderWidth; }
    QColor trackBorderColor() const { return m_trackBorderColor; }
    bool isAnimating() const;

    // Flips the state as a click does (the accessible toggle action uses it).
    void toggle();

    QSize sizeHint() const override;

    static constexpr qreal kTrackWidth = 35;
    static constexpr int kAnimationMs = 300;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    qreal knobSide() const { return m_height - 2 * m_outlineWidth; }
    qreal knobPosition(bool on) const;
    void updateLayout(bool resizeKnob);
    void animateToggle();
    void report();

    bool m_isOn = false;
    QPointer<QObject> m_delegate;
    qreal m_height = 22;
    std::optional<qreal> m_radius;
    bool m_hasToggleBorder = true;
    qreal m_outlineWidth = 2;
    qreal m_toggleBorderWidth = 2;
    QColor m_outlineColor = QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);
    QColor m_fillColor = QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);
    QColor m_toggleColor = Qt::white;
    QColor m_toggleUnselectedColor = Qt::white;
    QColor m_backColor = Qt::white;

    // What is drawn: the knob's left edge and width, the track border.
    qreal m_knobLeft = 2;
    qreal m_knobWidth = 18;
    qreal m_trackBorderWidth = 2;
    QColor m_trackBorderColor;

    QVariantAnimation m_switchAnimation;
    QVariantAnimation m_pressAnimation;
    bool m_pressed = false;
    bool m_reporting = false;
};
