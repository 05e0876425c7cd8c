#include "OfflineHtmlView.h"

#include "FocusRing.h"
#include "PlainToolTip.h"
#include "UiLog.h"
#include "outside/markup/AllowedMarkup.h"
#include "outside/markup/MarkupLayoutWorker.h"
#include "outside/markup/NothingLoadedDocument.h"
#include "platform/Localization.h"

#include <QHelpEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>

OfflineHtmlView::OfflineHtmlView(QWidget* parent)
    : OfflineHtmlView(MarkupLayoutWorker::program(), parent) {}

OfflineHtmlView::OfflineHtmlView(MarkupLayoutWorker& worker, QWidget* parent)
    : QTextBrowser(parent)
    , m_worker(worker) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text editor lays its document out again at every change of its viewport's width and at
    // every first show; at a width of its own it lays out only when that width is set, and when a
    // scroll bar it shows or hides by itself changes the viewport's width. So the text has a width
    // of its own, which leaves room for the scroll bar, and the bar is shown or hidden here, as the
    // laid-out text needs it (fitScrollBar). Until the view has what was measured at that width,
    // the document's page is empty, which lays nothing out.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    document()->setPageSize(QSizeF(0, 0));
    // Content put in the document by anything but this view is no measured markup of its own.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_settingContent && m_holdsMarkup) {
            withdraw();
            m_holdsMarkup = false;
            m_shown = Shown::Nothing;
        }
    });
}

OfflineHtmlView::~OfflineHtmlView() {
    withdraw();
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
    if (width <= 0 || !m_holdsMarkup) {
        return;
    }
    if (m_shown == Shown::Nothing) {
        // Being measured: again when at another width than the view has now.
        if (m_ticket == 0 || width != m_measuringWidth) {
            measure();
        }
        return;
    }
    if (width != m_measured.textWidth) {
        // Measured at another width: nothing is laid out at this one before it is measured there.
        m_settingContent = true;
        document()->setPageSize(QSizeF(0, 0));
        m_settingContent = false;
        m_shown = Shown::Nothing;
        measure();
        return;
    }
    if (width != lineWrapColumnOrWidth() || document()->pageSize().isNull()) {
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
    if (document()->pageSize().isNull()) {
        return 0; // nothing measured at this width yet
    }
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
    if (m_holdsMarkup && markup == m_markup) {
        return;
    }
    withdraw();
    // The document empties on an empty page, which lays nothing out, and shows nothing until the
    // measured answer comes.
    m_settingContent = true;
    document()->setPageSize(QSizeF(0, 0));
    document()->clear();
    m_settingContent = false;
    m_markup = markup;
    m_holdsMarkup = true;
    m_shown = Shown::Nothing;
    measure();
}

void OfflineHtmlView::measure() {
    withdraw();
    ensurePolished();
    m_measuringWidth = textWidth();
    if (m_measuringWidth <= 0) {
        return; // measured once the view knows its width
    }
    // The most of the text one drawing shows: as much as the view's screen holds.
    const QScreen* shownOn = screen();
    const int pageHeight = std::max(height(), shownOn ? shownOn->availableGeometry().height() : 0);
    m_ticket = m_worker.measure(
        MarkupLayoutRequest{m_markup, DocumentSettings::of(*document()), m_measuringWidth, pageHeight}, this,
        [this](const MeasuredMarkup& measured) {
            m_ticket = 0;
            takeMeasured(measured);
        });
}

void OfflineHtmlView::withdraw() {
    if (m_ticket != 0) {
        m_worker.withdraw(m_ticket);
        m_ticket = 0;
    }
}

void OfflineHtmlView::takeMeasured(const MeasuredMarkup& measured) {
    if (isVisible() && textWidth() != measured.textWidth) {
        measure(); // the view's width changed meanwhile
        return;
    }
    m_measured = measured;
    // Put in the document on an empty page, which lays nothing out; laid out below when the view is
    // on show, else when it is first shown or measured.
    m_settingContent = true;
    document()->setPageSize(QSizeF(0, 0));
    if (measured.form == MeasuredMarkup::Form::Markup) {
        QTextBrowser::setHtml(measured.markup);
    } else {
        putPlainText(measured);
    }
    m_settingContent = false;
    m_shown = measured.form == MeasuredMarkup::Form::Markup ? Shown::Markup : Shown::PlainText;
    if (isVisible()) {
        layOutAtTextWidth();
    }
    emit outsideMarkupShown();
}

void OfflineHtmlView::putPlainText(const MeasuredMarkup& measured) {
    document()->clear();
    QTextCursor cursor(document());
    for (qsizetype i = 0; i < measured.paragraphs.size(); ++i) {
        if (i > 0) {
            cursor.insertBlock();
        }
        cursor.insertText(measured.paragraphs.at(i).rawString());
    }
    if (measured.cut) {
        if (!measured.paragraphs.isEmpty()) {
            cursor.insertBlock();
        }
        QTextCharFormat ours;
        ours.setFontItalic(true);
        cursor.insertText(leftOutLine(), ours);
    }
}

QString OfflineHtmlView::leftOutLine() {
    return L("The rest of this text was left out.");
}

QString OfflineHtmlView::shownMarkup(const QString& html) {
    return AllowedMarkup::rebuilt(html);
}

OutsideText OfflineHtmlView::readableText(const OutsideText& markup) {
    // Read into a document that no view lays out: reading the rebuilt markup lays nothing out.
    const QString rebuilt = shownMarkup(markup.rawString());
    NothingLoadedDocument reading;
    reading.setHtml(rebuilt);
    return OutsideText::admit(reading.toPlainText(), OutsideText::Kind::Message);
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
