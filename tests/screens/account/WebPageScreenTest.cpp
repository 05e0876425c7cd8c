// The web page screens: their addresses, the overlay over each load with its 60 s time-out (on a
// test clock), and the navigation rule, down to a page in the real web engine that tries to leave
// for a refused address. That the engine starts only with the first page shown is a program of its
// own (WebEngineStartTest.cpp): it needs a process in which no engine has started yet.
#include "AccountTestSupport.h"
#include "RawHttpServer.h"
#include "WebEngineTestSupport.h"
#include "platform/Bundle.h"
#include "screens/account/HelpScenes.h"
#include "screens/account/WebPageView.h"
#include "screens/account/WebPageViewController.h"

#include <QWidget>

using namespace AccountTestSupport;

namespace {

const auto* const environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment());

// A web view that records its loads and ends them when the test says.
class FakeWebPageView : public WebPageView {
public:
    explicit FakeWebPageView(QWidget* parent)
        : m_widget(new QWidget(parent)) {}
    QWidget* widget() override { return m_widget; }
    void load(const QUrl& address) override { loads.append(address); }
    void stop() override { ++stops; }
    // Each load's callback is kept, so that a load can also answer late, after the next has begun.
    void setLoadFinished(std::function<void(bool)> finished) override {
        m_finished.append(std::move(finished));
    }
    QString pageTitle() const override { return QString(); }
    // The latest load ends.
    void finish(bool ok) { m_finished.last()(ok); }
    // The load of that index (0 for the first) ends.
    void finishLoad(qsizetype load, bool ok) { m_finished.at(load)(ok); }

    QList<QUrl> loads;
    int stops = 0;

private:
    QWidget* m_widget;
    QList<std::function<void(bool)>> m_finished;
};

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
        return waitUntil([this] { return made != nullptr; }) ? made : nullptr;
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

    // Shown again: a new load under a new overlay, which a late answer of the stopped load leaves
    // as it is.
    screen->view()->hide();
    screen->view()->show();
    ASSERT_TRUE(waitUntil([&] { return view->loads.size() == 2; }));
    ASSERT_TRUE(screen->isLoading());
    view->finishLoad(0, true);
    EXPECT_TRUE(screen->isLoading());
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_FALSE(overlayIsDown(screen));

    // A load that ended in time is not stopped when its time-out comes.
    view->finish(true);
    EXPECT_FALSE(screen->isLoading());
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(screen); }));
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

TEST_F(WebPageScreenTest, APageThatLeadsToARefusedAddressStaysWhereItWas) {
    // While it loads, the page makes an address of its own that is no web address (a blob of its
    // origin, which the engine itself would open) and goes there. The engine asks the view before
    // it goes anywhere, and the page's load ends only after that: with the page still there when
    // the view refused, on the blob's page ("Left") had it followed.
    const QByteArray page =
        "<html><head><title>Start</title></head><body><script>"
        "location.href = URL.createObjectURL(new Blob(['<title>Left</title>'], {type: 'text/html'}));"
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
    ASSERT_TRUE(waitUntil([&] { return screen->webView() != nullptr; }))
        << "the web engine plugin could not be loaded";
    // The end of the page's load, as the engine told the screen.
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(screen->webView()->pageTitle().toStdString(), "Start");
    EXPECT_EQ(screen->webView()->widget()->property("url").toUrl().toString().toStdString(),
              (site.origin() + "/web/security_tools_app/").toStdString());
    qsizetype pageLoads = 0;
    for (const RawRequest& request : site.requests()) {
        pageLoads += request.target() == "/web/security_tools_app/" ? 1 : 0;
    }
    EXPECT_EQ(pageLoads, 1);
}

} // namespace
