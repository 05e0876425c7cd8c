#pragma once

#include <QTextBrowser>

// Shows HTML that comes from the back end as a document only: no script runs (the rich-text engine
// has none), nothing is loaded (no remote or local images, style sheets or frames) and links are
// not followed: every resource the markup names is answered here with nothing, so the text
// document never falls back to reading a local file. The markup's "title" attributes become tool
// tips shown as plain text, never as markup of their own. The height fits the text when asked.
// The markup is rebuilt from an allowlist within size and nesting bounds, its text normalized
// (AllowedMarkup), before it is laid out (setHtml), so that no markup, however written, holds the
// program up while it is laid out.
// Where the keyboard brought the focus, the toolkit's ring (FocusRing) goes round the text.
class OfflineHtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit OfflineHtmlView(QWidget* parent = nullptr);

    // Shows the markup as shownMarkup gives it: the one way outside markup is shown.
    void showOutsideMarkup(const QString& html);
    // The same, for whoever holds the view as one.
    void setHtml(const QString& html) { showOutsideMarkup(html); }
    // The markup as AllowedMarkup rebuilds it, within its bounds.
    static QString shownMarkup(const QString& html);

    // Addresses the document asked to load, in order (none was loaded).
    const QList<QUrl>& refusedLoads() const { return m_refusedLoads; }

    // The height of the laid-out document at the view's width.
    int documentHeight() const;

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QList<QUrl> m_refusedLoads;
};
