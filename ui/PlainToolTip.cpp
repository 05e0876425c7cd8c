#include "PlainToolTip.h"

#include "outside/text/OutsideTextNormalizer.h"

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
        PlainToolTip::show(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip(), widget);
        return true;
    }
};

// One filter serves every widget, for the whole run.
PlainToolTipFilter& filter() {
    static auto* shared = new PlainToolTipFilter();
    return *shared;
}

} // namespace

namespace PlainToolTip {

void show(const QPoint& globalPos, const QString& text, QWidget* widget) {
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Normalized, escaped and wrapped in a paragraph: the label sees rich text whose only content is
    // the text, which costs no more to lay out than its length.
    QToolTip::showText(
        globalPos, Qt::convertFromPlainText(OutsideTextNormalizer::normalized(text), Qt::WhiteSpaceNormal),
        widget);
}

void set(QWidget* widget, const QString& text) {
    widget->setToolTip(text);
    widget->installEventFilter(&filter());
}

} // namespace PlainToolTip
