#include "OfflineHtmlView.h"

#include "FocusRing.h"
#include "PlainToolTip.h"
#include "UiLog.h"
#include "outside/markup/AllowedMarkup.h"
#include "outside/markup/BoundedMarkup.h"
#include "outside/markup/LayoutReach.h"
#include "outside/markup/NothingLoadedDocument.h"
#include "outside/text/OutsideTextNormalizer.h"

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
    const QString bounded = BoundedMarkup::bound(AllowedMarkup::rebuilt(html));
    // Read as the view would read it, never laid out: a second line behind what the allowlist keeps.
    NothingLoadedDocument read;
    read.setHtml(bounded);
    if (LayoutReach::tableDepth(read) > BoundedMarkup::kMaxTableDepth ||
        LayoutReach::tableCells(read) > BoundedMarkup::kMaxTableCells ||
        !(LayoutReach::of(read) <= LayoutReach::kSafeReach)) {
        qCDebug(lcUi) << "HTML from the back end would be costly to lay out; its text is shown";
        return Qt::convertFromPlainText(OutsideTextNormalizer::normalized(read.toPlainText()),
                                        Qt::WhiteSpaceNormal);
    }
    return bounded;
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
        PlainToolTip::show(help->globalPos(),
                           OutsideText::admit(cursorForPosition(inViewport).charFormat().toolTip(),
                                              OutsideText::Kind::Message),
                           this);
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
