#pragma once

#include "outside/text/OutsideText.h"

#include <QTextBrowser>

// Shows HTML that comes from the back end as a document only: no script runs (the rich-text engine
// has none), nothing is loaded (no remote or local images, style sheets or frames) and links are
// not followed: every resource the markup names is answered here with nothing, so the text
// document never falls back to reading a local file. The markup's "title" attributes become tool
// tips shown as plain text, never as markup of their own. The height fits the text when asked.
// The markup is rebuilt from an allowlist within size and nesting bounds, its text normalized
// (AllowedMarkup), before it is laid out (setHtml), so that no markup, however written, holds the
// program up while it is laid out.
// The text is laid out once per width: at the view's width less a vertical scroll bar's, whether
// the bar shows or not (so that the bar coming or going lays nothing out again), once the view
// knows its width, and again only when that width changes; not when the view is shown again, nor
// when only its height changes, nor when the same markup is shown again.
// Where the keyboard brought the focus, the toolkit's ring (FocusRing) goes round the text.
class OfflineHtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit OfflineHtmlView(QWidget* parent = nullptr);

    // Shows the markup as shownMarkup gives it: the one way outside markup is shown. The markup
    // shown already is neither read nor laid out again.
    void showOutsideMarkup(const OutsideText& markup);
    // The same, for whoever holds the view as one: markup of unknown origin passes the gate here.
    void setHtml(const QString& html) {
        showOutsideMarkup(OutsideText::admit(html, OutsideText::Kind::Markup));
    }
    // The markup as AllowedMarkup rebuilds it, within its bounds.
    static QString shownMarkup(const QString& html);

    // Addresses the document asked to load, in order (none was loaded).
    const QList<QUrl>& refusedLoads() const { return m_refusedLoads; }

    // The height of the document laid out at the view's width (laid out now when it was not).
    int documentHeight();
    // The width the text is laid out at.
    int textWidth() const;

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Lays the text out at textWidth() when it is laid out at no width or another.
    void layOutAtTextWidth();
    // Shows the vertical scroll bar while the laid-out text is taller than the view, else hides it.
    void fitScrollBar();

    QList<QUrl> m_refusedLoads;
    // The markup shown, as it came, while the document holds what was made of it.
    QString m_shownHtml;
    bool m_holdsShownHtml = false;
    bool m_settingHtml = false;
};
