/*
 * Wraps a Qt WebEngine view and lets through the addresses that WebPageView::allowsNavigation
 * accepts. The check sits both on the first load and in the page, which covers links and redirects
 * followed later.
 */
#include "EngineWebPageView.h"

#include <QNetworkRequest>
#include <QWebEngineView>

bool WebOnlyPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!WebPageView::allowsNavigation(url)) {
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

EngineWebPageView::EngineWebPageView(QWidget* parent)
    : m_view(new QWebEngineView(parent)) {
    m_view->setPage(new WebOnlyPage(m_view.data()));
    m_view->setAccessibleName(QStringLiteral("Web page"));
    QObject::connect(m_view.data(), &QWebEngineView::loadFinished, m_view.data(), [this](bool ok) {
        if (m_finished) {
            m_finished(ok);
        }
    });
}

EngineWebPageView::~EngineWebPageView() {
    // The view may already be gone with its Qt parent; the QPointer then reads null and the delete
    // does nothing.
    delete m_view.data();
}

QWidget* EngineWebPageView::widget() {
    return m_view;
}

void EngineWebPageView::load(const QUrl& address) {
    if (allowsNavigation(address)) {
        m_view->load(address);
    }
}

void EngineWebPageView::stop() {
    m_view->stop();
}

void EngineWebPageView::setLoadFinished(std::function<void(bool ok)> finished) {
    m_finished = std::move(finished);
}

QString EngineWebPageView::pageTitle() const {
    // A title asked for after the view was deleted with its parent comes back empty.
    return m_view ? m_view->title() : QString();
}

WebPageView* EngineWebPageViewFactory::create(QWidget* parent) {
    return new EngineWebPageView(parent);
}
