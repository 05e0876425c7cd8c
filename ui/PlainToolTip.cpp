#include "PlainToolTip.h"

#include <QEvent>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace {

// Answers the tool-tip event of a widget given a tool tip by set() before the widget's own
// handler, which would hand toolTip() to QToolTip unescaped.
class PlainToolTipFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::ToolTip || !widget) {
            return false;
        }
        showPlain(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget);
        return true;
    }

    // The text is outside text as the gate made it, or our own.
    static void showPlain(const QPoint& globalPos, const QString& text, QWidget* widget) {
        if (text.isEmpty()) {
            QToolTip::hideText();
            return;
        }
        // Escaped and wrapped in a paragraph: the label sees rich text whose only content is the
        // text, which costs no more to lay out than its length.
        QToolTip::showText(globalPos, Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), widget);
    }
};

// One filter serves every widget, for the whole run.
PlainToolTipFilter& filter() {
    static auto* shared = new PlainToolTipFilter();
    return *shared;
}

} // namespace

namespace PlainToolTip {

void show(const QPoint& globalPos, const OutsideText& text, QWidget* widget) {
    PlainToolTipFilter::showPlain(globalPos, text.rawString(), widget);
}

void set(QWidget* widget, const OutsideText& text) {
    set(widget, text.rawString());
}

void set(QWidget* widget, const QString& ownText) {
    widget->setToolTip(ownText);
    widget->installEventFilter(&filter());
}

} // namespace PlainToolTip
