/*
 * Shows one web page per screen and keeps the progress overlay in step with its loading.
 * viewWillAppear raises the overlay; viewDidAppear makes the web view if there is none yet, builds
 * the address and starts a numbered load. The finished callback and the time-out both end in
 * loadEnded, which accepts the first of them for the current load and lowers the overlay. The two
 * controllers at the end supply just a path and a title.
 */
#include "WebPageViewController.h"

#include "AccountLog.h"
#include "WebPageView.h"
#include "api/ServiceAddress.h"
#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <QVBoxLayout>
#include <QWidget>

WebPageViewController::ViewFactory WebPageViewController::pluginViewFactory() {
    return [](QWidget* parent) -> WebPageView* {
        // Shared by all the factories returned here, so the plugin is loaded once; a failed load
        // leaves it null and the next call tries again.
        static QPointer<QObject> plugin;
        if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
            // The engine cannot start without the shared contexts, which only the program's start
            // can ask for (it does when its side menu offers a web page).
            qCDebug(lcAccount) << "no web view: the application was started without shared graphics contexts";
            return nullptr;
        }
        if (!plugin) {
            QPluginLoader loader(QDir(Bundle::main().contentsPath())
                                     .filePath(QStringLiteral("PlugIns/libtarvo_webengine_view.so")));
            plugin = loader.instance();
            if (!plugin) {
                qCDebug(lcAccount).noquote() << "no web view:" << loader.errorString();
                return nullptr;
            }
        }
        auto* factory = qobject_cast<WebPageViewFactory*>(plugin.data());
        return factory ? factory->create(parent) : nullptr;
    };
}

std::optional<QUrl> WebPageViewController::pageAddress(const QString& base, const QString& path) {
    if (base.isEmpty()) {
        qCDebug(lcAccount) << "no web site address (Info.plist \"TarvoWebBaseURL\")";
        return std::nullopt;
    }
    QString text = base;
    while (text.endsWith(QLatin1Char('/'))) {
        text.chop(1);
    }
    const QUrl address(text + path, QUrl::StrictMode);
    if (!address.isValid() || !ServiceAddress::isAllowed(address) ||
        !WebPageView::allowsNavigation(address)) {
        qCDebug(lcAccount) << "the web site's address is not a usable web address; no page is shown";
        return std::nullopt;
    }
    return address;
}

WebPageViewController::WebPageViewController(QString path, Clock& clock, QObject* parent)
    : BaseViewController(parent)
    , m_path(std::move(path))
    , m_webBaseURL(Bundle::main().infoString(QStringLiteral("TarvoWebBaseURL")).value_or(QString()))
    , m_clock(clock)
    , m_viewFactory(pluginViewFactory()) {}

WebPageViewController::~WebPageViewController() = default;

void WebPageViewController::viewWillAppear() {
    showHUD();
}

void WebPageViewController::viewDidAppear() {
    // A view made earlier is reused; if making it failed, the next appearance tries again.
    if (!m_webView && m_viewFactory) {
        m_webView.reset(m_viewFactory(view()));
        if (m_webView) {
            if (!view()->layout()) {
                auto* layout = new QVBoxLayout(view());
                layout->setContentsMargins(0, 0, 0, 0);
            }
            view()->layout()->addWidget(m_webView->widget());
            // The overlay stays above the page.
            if (HUD()) {
                HUD()->raise();
            }
        }
    }
    const std::optional<QUrl> address = pageAddress(m_webBaseURL, m_path);
    if (!m_webView || !address) {
        if (!m_webView) {
            qCDebug(lcAccount) << "no web view; the screen shows no page";
        }
        // No load starts on this path, so nothing else would take down the overlay that
        // viewWillAppear raised.
        hideHUD();
        return;
    }
    // Numbers the load so that late callbacks can be told apart: if load 1 reports after load 2
    // has begun, 1 differs from 2 and the report is dropped.
    const quint64 load = ++m_load;
    m_loading = true;
    // Set before load(), so even an end reported at once is received.
    m_webView->setLoadFinished([this, load](bool ok) { loadEnded(load, ok); });
    m_webView->load(*address);
    m_clock.after(loadTimeoutMs, this, [this, load] {
        // The timer is not cancelled when a load ends, so it checks that its own load is still the
        // current one and still running.
        if (load == m_load && m_loading) {
            qCDebug(lcAccount) << "the web page did not load in time; stopped";
            m_webView->stop();
            // Ends the load even if stop() reports nothing; if stop() does report, m_loading is
            // already false and this call does nothing.
            loadEnded(load, false);
        }
    });
}

void WebPageViewController::loadEnded(quint64 load, bool ok) {
    if (load != m_load || !m_loading) {
        return; // an earlier load, or one that has already ended
    }
    // Success and failure are treated alike: both just end the wait.
    Q_UNUSED(ok);
    m_loading = false;
    hideHUD();
}

SecurityViewController::SecurityViewController(Clock& clock, QObject* parent)
    : WebPageViewController(QStringLiteral("/security_tools_app/"), clock, parent) {
    setTitle(QStringLiteral("Security Tools"));
}

LookoutFeatureViewController::LookoutFeatureViewController(Clock& clock, QObject* parent)
    : WebPageViewController(QStringLiteral("/lookout-app"), clock, parent) {
    setTitle(QStringLiteral("Mobile Security"));
}
