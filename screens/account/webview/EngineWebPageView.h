#pragma once

#include "screens/account/WebPageView.h"

#include <QObject>
#include <QPointer>
#include <QWebEnginePage>

class QWebEngineView;

// The page of a web page screen: refuses every navigation that does not lead to a web address.
class WebOnlyPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

// A web page screen's view on Qt WebEngine.
class EngineWebPageView : public WebPageView {
public:
    explicit EngineWebPageView(QWidget* parent);
    ~EngineWebPageView() override;

    QWidget* widget() override;
    void load(const QUrl& address) override;
    void stop() override;
    void setLoadFinished(std::function<void(bool ok)> finished) override;
    QString pageTitle() const override;

private:
    QPointer<QWebEngineView> m_view;
    std::function<void(bool)> m_finished;
};

// The plugin's root object.
class EngineWebPageViewFactory : public QObject, public WebPageViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WebPageViewFactory_iid)
    Q_INTERFACES(WebPageViewFactory)
public:
    WebPageView* create(QWidget* parent) override;
};
