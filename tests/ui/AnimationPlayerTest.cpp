// The vector-animation player: the shared cache (one load per name while cached, least recently
// used out first), real rendering of the program's animations, no frames while unseen, and the
// connect button's host.
#include "ui/AnimationCache.h"
#include "ui/LottieAnimationView.h"
#include "ui/TRCConnectButtonView.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kResources = QStringLiteral(TARVO_TEST_FIXTURES_DIR "/../../resources/");

// Loads the program's animation files from the source tree and counts the loads.
class CountingLoader {
public:
    QStringList loads;

    AnimationCache::Loader loader() {
        return [this](const QString& name) -> std::shared_ptr<rlottie::Animation> {
            loads << name;
            QFile file(kResources + name + QStringLiteral(".json"));
            if (!file.open(QIODevice::ReadOnly)) {
                return nullptr;
            }
            return AnimationCache::fromJson(file.readAll(), name);
        };
    }
};

const QString kPopup = QStringLiteral("connecting_button_popup");
const QString kConnecting = QStringLiteral("connecting_inn");
const QString kConnected = QStringLiteral("connected_inn");

TEST(AnimationCacheTest, OneLoadPerNameWhileCachedAndLeastRecentlyUsedGoesFirst) {
    CountingLoader counting;
    AnimationCache cache(2, counting.loader());
    auto first = cache.animation(kPopup);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.animation(kPopup), first);
    EXPECT_EQ(counting.loads, QStringList{kPopup});

    ASSERT_NE(cache.animation(kConnecting), nullptr);
    cache.animation(kPopup); // now the most recent
    ASSERT_NE(cache.animation(kConnected), nullptr);
    EXPECT_EQ(cache.names(), (QStringList{kConnected, kPopup})) << "connecting_inn was least recently used";
    cache.animation(kConnecting);
    EXPECT_EQ(counting.loads, (QStringList{kPopup, kConnecting, kConnected, kConnecting}));
    EXPECT_EQ(cache.names(), (QStringList{kConnecting, kConnected}));
}

TEST(AnimationCacheTest, MissingOrBrokenAnimationsAreNotCached) {
    CountingLoader counting;
    AnimationCache cache(4, counting.loader());
    EXPECT_EQ(cache.animation(QStringLiteral("no_such_animation")), nullptr);
    EXPECT_EQ(cache.animation(QStringLiteral("no_such_animation")), nullptr);
    EXPECT_EQ(counting.loads.size(), 2);
    EXPECT_TRUE(cache.names().isEmpty());
    EXPECT_EQ(AnimationCache::fromJson("{\"not\": \"lottie\"", QStringLiteral("broken")), nullptr);

    LottieAnimationView view(QStringLiteral("no_such_animation"), cache);
    EXPECT_FALSE(view.hasAnimation());
    view.play();
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.grab().size(), view.size()) << "draws nothing, and does not fail";
}

TEST(AnimationCacheTest, TheProgramAnimationsAreInTheBundleResources) {
    for (const QString& name : {kPopup, kConnecting, kConnected}) {
        QFile file(kResources + name + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_NE(AnimationCache::fromJson(file.readAll(), name), nullptr) << name.toStdString();
    }
}

class PlayerTest : public testing::Test {
protected:
    void SetUp() override {
        cache = std::make_unique<AnimationCache>(4, counting.loader());
        window = std::make_unique<QWidget>();
        window->resize(240, 240);
        auto* layout = new QVBoxLayout(window.get());
        view = new LottieAnimationView(kPopup, *cache);
        view->setLoopMode(LottieAnimationView::LoopMode::Loop);
        layout->addWidget(view);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    CountingLoader counting;
    std::unique_ptr<AnimationCache> cache;
    std::unique_ptr<QWidget> window;
    LottieAnimationView* view = nullptr;
};

TEST_F(PlayerTest, RendersTheAnimationScaledToFill) {
    view->play();
    EXPECT_TRUE(view->isPlaying());
    EXPECT_TRUE(view->isRendering());
    const QImage image = view->grab().toImage();
    EXPECT_GE(view->renderedFrameCount(), 1);
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_GT(centre.blue(), 180) << "the blue dot of the connect button";
    EXPECT_LT(centre.red(), 100);
}

TEST_F(PlayerTest, NoFramesWhileHiddenOrMinimised) {
    view->play();
    ASSERT_TRUE(view->isRendering());

    view->hide();
    EXPECT_FALSE(view->isRendering());
    EXPECT_TRUE(view->isPlaying());
    view->show();
    EXPECT_TRUE(view->isRendering());

    window->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(view->isRendering());
    const int before = view->renderedFrameCount();
    view->repaint();
    EXPECT_EQ(view->renderedFrameCount(), before) << "a paint while minimised renders no frame";
    window->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(view->isRendering());

    window->hide();
    EXPECT_FALSE(view->isRendering());
    window->show();
    // Frames come once the window is on the screen again.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(view->isRendering());

    QList<bool> ends;
    view->play([&](bool finished) { ends << finished; });
    view->stop();
    EXPECT_EQ(ends, QList<bool>{false});
    EXPECT_FALSE(view->isRendering());
}

TEST(ConnectButtonViewTest, APlayReplacesTheAnimationAndFollowsTheWidthOnly) {
    CountingLoader counting;
    AnimationCache cache(4, counting.loader());
    QWidget window;
    auto* host = new TRCConnectButtonView(&window, cache);
    host->setGeometry(10, 10, 200, 150);
    window.resize(300, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QPointer<LottieAnimationView> empty = host->animView();
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->hasAnimation());
    EXPECT_EQ(empty->parent(), nullptr) << "not a subview before the first play";

    host->playAnimation(kPopup);
    EXPECT_TRUE(empty.isNull());
    QPointer<LottieAnimationView> popup = host->animView();
    EXPECT_EQ(host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(popup->animationName(), kPopup);
    EXPECT_EQ(popup->loopMode(), LottieAnimationView::LoopMode::Loop);
    EXPECT_EQ(popup->contentMode(), LottieAnimationView::ContentMode::ScaleToFill);
    EXPECT_EQ(popup->geometry(), QRect(0, 0, 200, 150));
    EXPECT_TRUE(popup->isRendering());

    host->playConnectingAnimation(kConnecting);
    EXPECT_TRUE(popup.isNull()) << "the first animation goes at once";
    EXPECT_EQ(host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(host->animView()->animationName(), kConnecting);
    EXPECT_EQ(host->animView()->currentFrame(), 0) << "starts from its beginning";

    host->resize(260, 90);
    EXPECT_EQ(host->animView()->size(), QSize(260, 150)) << "the width follows, the height does not";

    host->playConnectedAnimation(kConnected);
    host->playAnimation(kPopup);
    EXPECT_EQ(counting.loads, (QStringList{kPopup, kConnecting, kConnected}))
        << "played before: not loaded again";
}

TEST(ConnectButtonViewTest, ClickedByPointerKeyboardAndAssistiveTechnology) {
    QWidget window;
    auto* host = new TRCConnectButtonView(&window);
    host->setAccessibleName(QStringLiteral("Connect"));
    host->setGeometry(0, 0, 100, 100);
    window.show();
    QSignalSpy clicked(host, &TRCConnectButtonView::clicked);

    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicked.count(), 1);
    QTest::keyClick(host, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(host);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Connect"));
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 3);
}

} // namespace
