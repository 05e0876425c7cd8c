#include "OfflineHtmlView.h"

#include "FocusRing.h"
#include "PlainToolTip.h"
#include "UiLog.h"
#include "outside/markup/AllowedMarkup.h"
#include "outside/markup/NothingLoadedDocument.h"

#include <QHelpEvent>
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

void OfflineHtmlView::showOutsideMarkup(const QString& html) {
    QTextBrowser::setHtml(shownMarkup(html));
}

QString OfflineHtmlView::shownMarkup(const QString& html) {
    return AllowedMarkup::rebuilt(html);
}

QVariant OfflineHtmlView::loadResource(int /*type*/, const QUrl& name) {
    m_refusedLoads.append(name);
    qCDebug(lcUi) << "HTML from the back end asked to load a resource; not loaded";
    // One empty picture answers every kind (NothingLoadedDocument says why).
    return NothingLoadedDocument::nothing();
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
