#pragma once

#include "outside/markup/MarkupMeasurement.h"
#include "outside/text/OutsideText.h"

#include <QTextBrowser>

class MarkupLayoutWorker;

// Shows HTML that comes from the back end as a document only: no script runs (the rich-text engine
// has none), nothing is loaded (no remote or local images, style sheets or frames) and links are
// not followed: every resource the markup names is answered here with nothing, so the text
// document never falls back to reading a local file. The markup's "title" attributes become tool
// tips shown as plain text, never as markup of their own. The height fits the text when asked.
// The markup is rebuilt from an allowlist within size and nesting bounds, its text normalized
// (AllowedMarkup), and its layout measured off the window's thread (MarkupLayoutWorker), at the
// width the view lays it out at, before the view lays anything out: the view shows the markup
// when laying it out took no longer than the deadline, else its plain text, cut to what was laid
// out within the deadline and followed by a line saying that the rest was left out. The window
// lays out only what was measured, at the width it was measured at, so no markup, however
// written, holds the window up for longer than the deadline; until the answer comes, the view shows
// nothing.
// The text is laid out once per width: at the view's width less a vertical scroll bar's, whether
// the bar shows or not (so that the bar coming or going lays nothing out again), once the view
// knows its width, and again only when that width changes; not when the view is shown again, nor
// when only its height changes, nor when the same markup is shown again.
// Where the keyboard brought the focus, the toolkit's ring (FocusRing) goes round the text.
class OfflineHtmlView : public QTextBrowser {
    Q_OBJECT
public:
    // Measured by the program's worker.
    explicit OfflineHtmlView(QWidget* parent = nullptr);
    OfflineHtmlView(MarkupLayoutWorker& worker, QWidget* parent);
    ~OfflineHtmlView() override;

    // Shows the markup as measured: the one way outside markup is shown. The markup shown, or being
    // measured, already is neither read nor measured again.
    void showOutsideMarkup(const OutsideText& markup);
    // The same, for whoever holds the view as one: markup of unknown origin passes the gate here.
    void setHtml(const QString& html) {
        showOutsideMarkup(OutsideText::admit(html, OutsideText::Kind::Markup));
    }
    // The markup as AllowedMarkup rebuilds it, within its bounds.
    static QString shownMarkup(const QString& html);
    // The text the markup shows, read as plain text (within a message's bounds) without laying it
    // out: what a screen reader is told of it at once, while its layout is still being measured.
    static OutsideText readableText(const OutsideText& markup);
    // The line after the plain text when the rest of it was left out.
    static QString leftOutLine();

    // What the view shows of the markup given last: nothing while its layout is measured, then the
    // markup or its plain text, as measured.
    enum class Shown { Nothing, Markup, PlainText };
    Shown shown() const { return m_shown; }
    // The measuring's answer for what is shown (none while nothing is).
    const MeasuredMarkup* measured() const { return m_shown == Shown::Nothing ? nullptr : &m_measured; }

    // Addresses the document asked to load, in order (none was loaded).
    const QList<QUrl>& refusedLoads() const { return m_refusedLoads; }

    // The height of the document laid out at the view's width (laid out now when it was measured at
    // that width and not laid out yet).
    int documentHeight();
    // The width the text is laid out at.
    int textWidth() const;

    QVariant loadResource(int type, const QUrl& name) override;

signals:
    // What the markup given last is to show is in the document, as measured (laid out when the view
    // is on show).
    void outsideMarkupShown();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Asks the worker to measure the markup at textWidth().
    void measure();
    void takeMeasured(const MeasuredMarkup& measured);
    // Puts the plain text in the document, on an empty page.
    void putPlainText(const MeasuredMarkup& measured);
    // Lays the text out at textWidth() when it was measured at that width and is laid out at no
    // width or another; measures it again when it was measured at another width.
    void layOutAtTextWidth();
    // Shows the vertical scroll bar while the laid-out text is taller than the view, else hides it.
    void fitScrollBar();
    void withdraw();

    MarkupLayoutWorker& m_worker;
    QList<QUrl> m_refusedLoads;
    // The markup given last, as it came, while the document holds what was made of it or it is
    // being measured.
    OutsideText m_markup;
    bool m_holdsMarkup = false;
    bool m_settingContent = false;
    quint64 m_ticket = 0;
    int m_measuringWidth = 0;
    Shown m_shown = Shown::Nothing;
    MeasuredMarkup m_measured;
};
