#include "FocusRing.h"

#include "ApplicationEventFilter.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace {

// Marks a window as moved by the keyboard when the focus arrives by Tab, Shift+Tab (the arrow keys
// of buttons move it so too) or a shortcut, and as moved by the pointer when a click brings it.
class FocusArrivalWatch : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) {
            return false;
        }
        QWidget* window = static_cast<QWidget*>(watched)->window();
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            window->setAttribute(Qt::WA_KeyboardFocusChange, true);
            break;
        case Qt::MouseFocusReason:
            window->setAttribute(Qt::WA_KeyboardFocusChange, false);
            break;
        default:
            break; // the window coming back, a pop-up closing, code: as it was
        }
        return false;
    }
};

} // namespace

namespace FocusRing {

void install() {
    installApplicationEventFilterOnce<FocusArrivalWatch>();
}

bool isShown(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paint(QPainter& painter, const QRectF& bounds, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color(), width));
    painter.setBrush(Qt::NoBrush);
    // The line's middle lies half its width inside the bounds.
    const qreal inset = width / 2;
    const qreal corner = qMax<qreal>(0, radius - inset);
    painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), corner, corner);
    painter.restore();
}

void paintInViewport(QAbstractScrollArea* area) {
    if (!isShown(area)) {
        return;
    }
    QPainter painter(area->viewport());
    paint(painter, QRectF(area->viewport()->rect()), 4);
}

} // namespace FocusRing
