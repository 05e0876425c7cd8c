// The web engine starts only when a web page screen is first shown, never before, and then shows
// devserver's page. A program of its own: only in a process where nothing has started the engine
// yet can its start be seen.
#include "AccountTestSupport.h"
#include "WebEngineTestSupport.h"
#include "screens/account/WebPageView.h"
#include "screens/account/WebPageViewController.h"

#include <QFile>

using namespace AccountTestSupport;

namespace {

const auto* const environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment());

bool webEngineIsLoaded() {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

TEST(WebEngineStartTest, TheWebEngineStartsWithTheFirstPageAndShowsDevserversPage) {
    ManualClock clock;
    DevServerProcess devserver;
    ASSERT_TRUE(devserver.start());
    auto* screen = new SecurityViewController(clock);
    screen->setWebBaseURL(devserver.origin() + "/web");
    screen->view();
    EXPECT_FALSE(webEngineIsLoaded()); // nothing of the engine at start
    showInMainWindow(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->webView() != nullptr; }))
        << "the web engine plugin could not be loaded";
    EXPECT_TRUE(webEngineIsLoaded());
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_TRUE(waitUntil([&] { return overlayIsDown(screen); }));
    EXPECT_EQ(screen->webView()->pageTitle(), "Security tools");
    EXPECT_FALSE(requestsTo(devserver, "/web/security_tools_app/").isEmpty());
}

} // namespace
