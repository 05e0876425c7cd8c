#pragma once

#include "app/shell/BaseViewController.h"
#include "platform/Clock.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class WebPageView;
class QVBoxLayout;

// A screen that shows a page of the product's web site: the web site's base address (Info.plist
// "TarvoWebBaseURL", https, or http to a loopback host) followed by the screen's path. Each time
// the screen is about to appear the progress overlay goes up and the page is loaded anew; the
// overlay comes down when the load ends or fails, and at the latest after the load time-out (60 s),
// which stops the load. Links on the page open inside the view, web addresses only.
//
// The web view is made when the screen first appears, so the web engine starts only when a page
// is first shown; it is made and loads once the screen is on screen, outside the input event that
// showed the screen (made inside a click, it leaves the window's pointer tracking behind, and the
// side menu stays widened over the page). Main thread only.
class WebPageViewController : public BaseViewController {
    Q_OBJECT
public:
    static constexpr int loadTimeoutMs = 60'000;

    // Makes the screen's web view; none when no web view can be had.
    using ViewFactory = std::function<WebPageView*(QWidget* parent)>;
    // The web engine plugin of the bundle (Contents/PlugIns), loaded on first use.
    static ViewFactory pluginViewFactory();

    // The page address: the web site's base address with the path appended; none when the base is
    // missing or not a usable service address.
    static std::optional<QUrl> pageAddress(const QString& base, const QString& path);

    WebPageViewController(QString path, Clock& clock, QObject* parent);
    ~WebPageViewController() override;

    void setViewFactory(ViewFactory factory) { m_viewFactory = std::move(factory); }
    // The web site's base address (default: Info.plist "TarvoWebBaseURL").
    void setWebBaseURL(const QString& base) { m_webBaseURL = base; }
    QString webBaseURL() const { return m_webBaseURL; }
    QString path() const { return m_path; }
    // The web view; none before the screen first appeared.
    WebPageView* webView() const { return m_webView.get(); }
    bool isLoading() const { return m_loading; }

protected:
    void viewWillAppear() override;
    void viewDidAppear() override;

private:
    void loadEnded(quint64 load, bool ok);

    QString m_path;
    QString m_webBaseURL;
    Clock& m_clock;
    ViewFactory m_viewFactory;
    std::unique_ptr<WebPageView> m_webView;
    QPointer<QWidget> m_placeholder;
    quint64 m_load = 0;
    bool m_loading = false;
};

// The security-tools page.
class SecurityViewController : public WebPageViewController {
    Q_OBJECT
public:
    explicit SecurityViewController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    // The segmented control's action: nothing.
    void segmentPressedAction() {}
};

// The feature page about the partner's security service.
class LookoutFeatureViewController : public WebPageViewController {
    Q_OBJECT
public:
    explicit LookoutFeatureViewController(Clock& clock = Clock::system(), QObject* parent = nullptr);
};
