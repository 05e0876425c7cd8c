#include "OfflineHtmlView.h"

#include "FocusRing.h"
#include "PlainToolTip.h"
#include "UiLog.h"
#include "outside/markup/AllowedMarkup.h"
#include "outside/markup/NothingLoadedDocument.h"

#include <QHelpEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QtMath>

OfflineHtmlView::OfflineHtmlView(QWidget* parent)
    : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text editor lays its document out again at every change of its viewport's width and at
    // every first show; at a width of its own it lays out only when that width is set, and when a
    // scroll bar it shows or hides by itself changes the viewport's width. So the text has a width
    // of its own, which leaves room for the scroll bar, and the bar is shown or hidden here, as the
    // laid-out text needs it (fitScrollBar). Until the view knows its width, the document's page
    // is empty, which lays nothing out.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    document()->setPageSize(QSizeF(0, 0));
    connect(document(), &QTextDocument::contentsChanged, this,
            [this] { m_holdsShownHtml = m_holdsShownHtml && m_settingHtml; });
}

int OfflineHtmlView::textWidth() const {
    const QMargins margins = viewportMargins();
    return contentsRect().width() - margins.left() - margins.right() -
           verticalScrollBar()->sizeHint().width();
}

void OfflineHtmlView::layOutAtTextWidth() {
    // The style gives the frame and the font the text is laid out with.
    ensurePolished();
    const int width = textWidth();
    if (width > 0 && (width != lineWrapColumnOrWidth() || document()->pageSize().isNull())) {
        setLineWrapColumnOrWidth(width);
    }
    fitScrollBar();
}

void OfflineHtmlView::fitScrollBar() {
    if (document()->pageSize().isNull()) {
        return;
    }
    const QMargins margins = viewportMargins();
    const int height = contentsRect().height() - margins.top() - margins.bottom();
    const Qt::ScrollBarPolicy policy =
        document()->size().height() > height ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy) {
        setVerticalScrollBarPolicy(policy);
        // The bar and the viewport take their places now, hidden or not: the text editor would
        // otherwise move them when it next fits its scroll bars, and lay the text out again then.
        setViewportMargins(viewportMargins());
    }
}

int OfflineHtmlView::documentHeight() {
    layOutAtTextWidth();
    return qCeil(document()->size().height());
}

void OfflineHtmlView::resizeEvent(QResizeEvent* event) {
    // A hidden view is laid out when it is shown (a window sends its hidden widgets their sizes
    // before it draws).
    if (isVisible()) {
        layOutAtTextWidth();
    }
    // At a width of its own, the text editor only fits its scroll bars to the new size.
    QTextBrowser::resizeEvent(event);
}

void OfflineHtmlView::showEvent(QShowEvent* event) {
    layOutAtTextWidth();
    QTextBrowser::showEvent(event);
}

void OfflineHtmlView::showOutsideMarkup(const OutsideText& markup) {
    const QString& html = markup.rawString();
    if (m_holdsShownHtml && html == m_shownHtml) {
        return;
    }
    // The document takes its new content on an empty page, which lays nothing out (clearing the
    // old content and reading the new one would each lay out what the document holds), and is
    // then laid out once, at once when it is on show, else when it is first shown or measured.
    document()->setPageSize(QSizeF(0, 0));
    m_settingHtml = true;
    m_holdsShownHtml = true;
    QTextBrowser::setHtml(shownMarkup(html));
    m_settingHtml = false;
    m_shownHtml = html;
    if (isVisible()) {
        layOutAtTextWidth();
    }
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
