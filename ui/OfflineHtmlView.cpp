#include "OfflineHtmlView.h"

#include "FocusRing.h"
#include "PlainToolTip.h"
#include "UiLog.h"

#include <QHelpEvent>
#include <QImage>
#include <QTextDocument>
#include <QtMath>

OfflineHtmlView::OfflineHtmlView(QWidget* parent)
    : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int OfflineHtmlView::documentHeight() const {
    QTextDocument* text = document();
    text->setTextWidth(viewport()->width() > 0 ? viewport()->width() : width());
    return qCeil(text->size().height());
}

QVariant OfflineHtmlView::loadResource(int /*type*/, const QUrl& name) {
    m_refusedLoads.append(name);
    qCDebug(lcUi) << "HTML from the back end asked to load a resource; not loaded";
    // One empty picture answers every kind (picture, style sheet, frame, anything new). An empty
    // answer makes the text document fall back to reading the named path as a local file, which
    // for /dev/zero or a named pipe never ends. And the document keeps answers by address alone:
    // a text answer for a style sheet would later be handed to a picture of the same address,
    // which, not being a picture, is then read from the file directly. A picture read as a style
    // sheet is simply no style.
    QImage nothing(1, 1, QImage::Format_ARGB32);
    nothing.fill(Qt::transparent);
    return nothing;
}

bool OfflineHtmlView::event(QEvent* event) {
    // The text control would hand the tool tip (the "title" of the text under the pointer) to
    // QToolTip, which lays it out as markup: its pictures would be read from local files. A tool-tip
    // event on the viewport comes here too, as the viewport does not take it.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint inViewport = viewport()->mapFrom(this, help->pos());
        PlainToolTip::show(help->globalPos(), cursorForPosition(inViewport).charFormat().toolTip(), this);
        return true;
    }
    return QTextBrowser::event(event);
}

void OfflineHtmlView::paintEvent(QPaintEvent* event) {
    QTextBrowser::paintEvent(event);
    FocusRing::paintInViewport(this);
}

void OfflineHtmlView::focusInEvent(QFocusEvent* event) {
    QTextBrowser::focusInEvent(event);
    viewport()->update(); // the ring comes
}

void OfflineHtmlView::focusOutEvent(QFocusEvent* event) {
    QTextBrowser::focusOutEvent(event);
    viewport()->update(); // and goes
}
