#pragma once

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class KeyboardCover;

// The progress overlay: a spinning indicator in a rounded box over the whole of its view, the
// background optionally dimmed. It follows its view's size, takes the mouse and the keyboard away
// from the view while it is shown (KeyboardCover: the keyboard comes back as it starts to fade out),
// and fades in and out when asked to animate.
class ProgressHUD : public QWidget {
    Q_OBJECT
public:
    // Made hidden, as a child of the view it covers.
    explicit ProgressHUD(QWidget* view);

    void setDimBackground(bool dim);
    void setColor(const QColor& color);
    const QColor& color() const { return m_color; }
    // When set, the overlay deletes itself once hidden.
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }

    void show(bool animated);
    void hide(bool animated);

signals:
    // Once the overlay is fully hidden (the delegate's "was hidden").
    void wasHidden();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeTo(qreal opacity, bool animated);
    void finishHiding();

    QColor m_color{0, 0, 0, 200};
    bool m_dimBackground = false;
    bool m_removeOnHide = false;
    bool m_hiding = false;
    qreal m_opacity = 0.0;
    int m_angle = 0;
    QTimer m_spin;
    QVariantAnimation m_fade;
    KeyboardCover* m_keyboardCover;
};
