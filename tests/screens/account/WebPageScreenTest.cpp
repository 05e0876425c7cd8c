// The web page screens: their addresses, the overlay over each load with its 60 s time-out (on a
// test clock), the navigation rule, and the web engine, which starts only when a page is first
// shown and then shows devserver's page.
#include "AccountTestSupport.h"
#include "RawHttpServer.h"
#include "platform/Bundle.h"
#include "screens/account/HelpScenes.h"
#include "screens/account/WebPageView.h"
#include "screens/account/WebPageViewController.h"

#include <QFile>
#include <QWidget>

using namespace AccountTestSupport;

namespace {

const auto* const environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment());

// As in the program: the web engine shares the application's graphics contexts, which must be
// said before the application object is made.
const bool sharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

// A web view that records its loads and ends them when the test says.
class FakeWebPageView : public WebPageView {
public:
    explicit FakeWebPageView(QWidget* parent)
        : m_widget(new QWidget(parent)) {}
    QWidget* widget() override { return m_widget; }
    void load(const QUrl& address) override { loads.append(address); }
    void stop() override { ++stops; }
    void setLoadFinished(std::function<void(bool)> finished) override { m_finished = std::move(finished); }
    QString pageTitle() const override { return QString(); }
    void finish(bool ok) { m_finished(ok); }

    QList<QUrl> loads;
    int stops = 0;

private:
    QWidget* m_widget;
    std::function<void(bool)> m_finished;
};

bool webEngineIsLoaded() {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

QString webBase() {
    return Bundle::main().infoString("TarvoWebBaseURL").value_or(QString());
}

class WebPageScreenTest : public testing::Test {
protected:
    void SetUp() override { registerHelpScenes(); }

    // Shows the screen with a fake view; the view it made.
    FakeWebPageView* show(WebPageViewController* screen) {
        screen->setViewFactory([this](QWidget* parent) {
            made = new FakeWebPageView(parent);
            return made;
        });
        showInMainWindow(screen);
        waitUntil([this] { return made != nullptr; });
        return made;
    }

    ManualClock clock;
    FakeWebPageView* made = nullptr;
};

TEST_F(WebPageScreenTest, EachScreenLoadsItsPageOfTheWebSiteOnEveryAppearance) {
    struct Case {
        WebPageViewController* screen;
        QString address;
    };
    const Case cases[] = {
        {new SecurityViewController(clock), webBase() + "/security_tools_app/"},
        {new LookoutFeatureViewController(clock), webBase() + "/lookout-app"},
    };
    for (const Case& c : cases) {
        QPointer<WebPageViewController> screen(c.screen);
        EXPECT_EQ(screen->webView(), nullptr); // nothing made before it is shown
        FakeWebPageView* view = show(screen);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->loads.size(), 1);
        EXPECT_EQ(view->loads.first().toString(), c.address);
        EXPECT_FALSE(overlayIsDown(screen));
        view->finish(true);
        EXPECT_TRUE(waitUntil([&] { return overlayIsDown(screen); }));

        // Shown again: the same view loads the page again, under a new overlay.
        screen->view()->hide();
        screen->view()->show();
        EXPECT_TRUE(waitUntil([&] { return view->loads.size() == 2; }));
        EXPECT_EQ(screen->webView(), view);
        EXPECT_FALSE(overlayIsDown(screen));
        view->finish(false); // a failed load takes it down too
        EXPECT_TRUE(waitUntil([&] { return overlayIsDown(screen); }));
    }
}

TEST_F(WebPageScreenTest, ALoadWithoutAnAnswerIsStoppedAfterSixtySeconds) {
    auto* screen = new SecurityViewController(clock);
    FakeWebPageView* view = show(screen);
    ASSERT_NE(view, nullptr);
    clock.advance(WebPageViewController::loadTimeoutMs - 1);
    EXPECT_FALSE(overlayIsDown(screen));
    EXPECT_EQ(view->stops, 0);
    clock.advance(1);
    EXPECT_EQ(view->stops, 1);
    EXPECT_FALSE(screen->isLoading());
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(screen); }));
    // A late answer of the stopped load changes nothing.
    view->finish(true);
    EXPECT_FALSE(screen->isLoading());

    // A load that ended in time is not stopped when its time-out comes.
    screen->view()->hide();
    screen->view()->show();
    ASSERT_TRUE(waitUntil([&] { return view->loads.size() == 2; }));
    view->finish(true);
    clock.advance(WebPageViewController::loadTimeoutMs);
    EXPECT_EQ(view->stops, 1);
}

TEST_F(WebPageScreenTest, OnlyWebAddressesMayBeOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://www.example.com/page", true},
        {"http://127.0.0.1:8787/web/lookout-app", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:help@example.com", false},
        {"ftp://example.com/file", false},
        {"data:text/html,<p>hi</p>", false},
        {"https:///no-host", false},
    };
    for (const auto& [address, allowed] : cases) {
        EXPECT_EQ(WebPageView::allowsNavigation(QUrl(address)), allowed) << address;
    }
}

TEST_F(WebPageScreenTest, PageAddressesAreWebAddressesOfTheService) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"http://127.0.0.1:8787/web", "/lookout-app", "http://127.0.0.1:8787/web/lookout-app"},
        {"https://www.example.com/", "/security_tools_app/", "https://www.example.com/security_tools_app/"},
        {"http://www.example.com", "/lookout-app", nullptr}, // plain http only to this machine
        {"file:///tmp", "/lookout-app", nullptr},
        {"", "/lookout-app", nullptr},
    };
    for (const auto& [base, path, expected] : cases) {
        const std::optional<QUrl> address = WebPageViewController::pageAddress(base, path);
        EXPECT_EQ(address ? address->toString() : QString(), expected ? QString(expected) : QString())
            << base;
    }
    // Without an address the screen shows no page and takes its overlay down.
    auto* screen = new LookoutFeatureViewController(clock);
    screen->setWebBaseURL("http://www.example.com");
    FakeWebPageView* view = show(screen);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->loads.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(screen); }));
}

TEST_F(WebPageScreenTest, TheWebEngineStartsWithTheFirstPageAndShowsDevserversPage) {
    DevServerProcess devserver;
    ASSERT_TRUE(devserver.start());
    auto* screen = new SecurityViewController(clock);
    screen->setWebBaseURL(devserver.origin() + "/web");
    screen->view();
    EXPECT_FALSE(webEngineIsLoaded()); // nothing of the engine at start
    showInMainWindow(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->webView() != nullptr; }, 10000))
        << "the web engine plugin could not be loaded";
    EXPECT_TRUE(webEngineIsLoaded());
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }, 60000));
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(screen); }));
    EXPECT_EQ(screen->webView()->pageTitle(), "Security tools");
    EXPECT_FALSE(requestsTo(devserver, "/web/security_tools_app/").isEmpty());
}

TEST_F(WebPageScreenTest, APageThatLeadsToARefusedAddressStaysWhereItWas) {
    // The page makes an address of its own that is no web address (a blob of its origin, which the
    // engine itself would open) and goes there; half a second later, still there, it says so in its
    // title. Had the view followed, the page and its timer would be gone.
    const QByteArray page =
        "<html><head><title>Start</title></head><body><script>"
        "const away = URL.createObjectURL(new Blob(['<title>Left</title>'], {type: 'text/html'}));"
        "location.href = away;"
        "setTimeout(() => { document.title = 'Stayed'; }, 500);"
        "</script></body></html>";
    RawHttpServer site;
    site.setResponder([&page](const RawRequest& request) {
        if (request.target() != "/web/security_tools_app/") {
            return RawHttpServer::Answer{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", true};
        }
        return RawHttpServer::Answer{"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                         QByteArray::number(page.size()) + "\r\n\r\n" + page,
                                     true};
    });
    auto* screen = new SecurityViewController(clock);
    screen->setWebBaseURL(site.origin() + "/web");
    showInMainWindow(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->webView() != nullptr; }, 10000))
        << "the web engine plugin could not be loaded";
    const auto title = [&] { return screen->webView()->pageTitle(); };
    ASSERT_TRUE(waitUntil([&] { return title() == "Stayed" || title() == "Left"; }, 60000))
        << title().toStdString();
    EXPECT_EQ(title(), "Stayed");
    EXPECT_EQ(screen->webView()->widget()->property("url").toUrl().toString(),
              site.origin() + "/web/security_tools_app/");
    qsizetype pageLoads = 0;
    for (const RawRequest& request : site.requests()) {
        pageLoads += request.target() == "/web/security_tools_app/" ? 1 : 0;
    }
    EXPECT_EQ(pageLoads, 1);
}

} // namespace
