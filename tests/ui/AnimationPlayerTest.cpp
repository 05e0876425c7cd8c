// The vector-animation player: the shared cache (one load per name while cached, least recently
// used out first), real rendering of the program's animations, the frames of a loop rendered once and
// replayed, one repaint per frame of the animation's own rate covering only what changed, the frame
// shown for a given time, no frames while unseen, and the connect button's host.
#include "../support/TestSupport.h"
#include "platform/Clock.h"
#include "ui/AnimationCache.h"
#include "ui/AnimationFrames.h"
#include "ui/LottieAnimationView.h"
#include "ui/TRCConnectButtonView.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <rlottie.h>

namespace {

// The macro has to expand to a string literal, because it is joined to the relative path at
// compile time. File names are appended directly, so the trailing slash must stay.
const QString kResources = QStringLiteral(TARVO_TEST_FIXTURES_DIR "/../../resources/");

// Loads the program's animation files from the source tree and counts the loads.
class CountingLoader {
public:
    // One entry per request, in order. The name is added before the file is opened, so a load that
    // fails is counted too.
    QStringList loads;

    // The returned function holds a pointer to this object, so the counter has to outlive every
    // cache built on it. The fixtures and tests below therefore declare the counter before the
    // cache.
    AnimationCache::Loader loader() {
        // The return type is spelled out because the two returns, nullptr and a shared pointer,
        // would not deduce to one type.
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

// Each name serves both as the cache key and as the file name without its .json ending.
const QString kPopup = QStringLiteral("connecting_button_popup");
const QString kConnecting = QStringLiteral("connecting_inn");
const QString kConnected = QStringLiteral("connected_inn");

// Reads and parses the file anew on each call, past the cache and the load counter, so expected
// images can be made without disturbing the counts a test checks. Returns null when the file
// cannot be opened.
std::shared_ptr<rlottie::Animation> loadResource(const QString& name) {
    QFile file(kResources + name + QStringLiteral(".json"));
    return file.open(QIODevice::ReadOnly) ? AnimationCache::fromJson(file.readAll(), name) : nullptr;
}

// The whole frame straight from the vector renderer, as the player drew it before it kept frames.
QImage renderedDirectly(rlottie::Animation& animation, int index, QSize size) {
    // Premultiplied ARGB is the pixel layout the renderer writes. A new QImage holds uninitialised
    // memory, hence the transparent fill before anything is drawn.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The surface borrows the image's own memory, so the image must stay alive and unshared until
    // the render is done. The last argument is the row stride in bytes, not in pixels.
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(image.bits()), size_t(image.width()),
                             size_t(image.height()), size_t(image.bytesPerLine()));
    // False turns off keeping the aspect ratio: the drawing is stretched to the whole surface,
    // which matches a view that scales to fill.
    animation.renderSync(size_t(index), surface, false);
    return image;
}

// A kept frame put back into its full square.
QImage uncropped(const AnimationFrames::Frame& frame, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Source mode copies the pixels with their alpha instead of blending them, so the comparison
    // with the direct render is exact.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(frame.offset, frame.image);
    return image;
}

// Checks two separate things: that a kept frame has the right pixels, against a direct render, and
// that later cycles hand back the very same image. The cache key tells the second, since a frame
// rendered again would have equal pixels but another key.
TEST(AnimationFramesTest, EachFrameOfALoopIsRenderedOnceAndReplayedExactly) {
    const auto animation = loadResource(kPopup);
    ASSERT_NE(animation, nullptr);
    const QSize size(200, 200);
    AnimationFrames frames(animation, size, LottieAnimationView::kLoopFramesBudget);
    ASSERT_EQ(frames.frameCount(), 60);

    std::vector<qint64> firstPass;
    for (int index = 0; index < frames.frameCount(); ++index) {
        const AnimationFrames::Frame& frame = frames.frame(index);
        firstPass.push_back(frame.image.cacheKey());
        EXPECT_EQ(uncropped(frame, size), renderedDirectly(*animation, index, size))
            << "frame " << index << " differs from the renderer's";
    }
    EXPECT_EQ(frames.renderedCount(), 60);
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (int index = 0; index < frames.frameCount(); ++index) {
            EXPECT_EQ(frames.frame(index).image.cacheKey(), firstPass[size_t(index)]);
        }
    }
    EXPECT_EQ(frames.renderedCount(), 60) << "later cycles replay the kept frames";
    EXPECT_EQ(frames.keptCount(), 60);
    // Sixty full frames of 200x200 at four bytes a pixel take 9,600,000 bytes; the kept ones must
    // stay under three quarters of that, 7,200,000.
    EXPECT_LT(frames.keptBytes(), 60 * 200 * 200 * 4 * 3 / 4) << "frames are kept cropped to what they show";
    std::cout << "connect button loop at 200x200: " << frames.keptBytes() / 1024 << " KiB kept\n";
}

// Runs the loop twice under a budget too small for it. Frames that fit are kept from the first
// cycle on, and the rest are rendered again each time the loop comes round to them.
TEST(AnimationFramesTest, KeepsOnlyWhatTheBudgetAllows) {
    const auto animation = loadResource(kPopup);
    ASSERT_NE(animation, nullptr);
    const QSize size(200, 200);
    struct Case {
        const char* what;
        qsizetype budget;
    };
    qsizetype firstTen = 0;
    {
        // A first player with the full budget measures what frames 0 to 9 really take once
        // cropped. Used as a budget, that sum fits exactly ten frames and leaves no room for the
        // eleventh.
        AnimationFrames measure(animation, size, LottieAnimationView::kLoopFramesBudget);
        for (int index = 0; index < 10; ++index) {
            firstTen += measure.frame(index).image.sizeInBytes();
        }
    }
    for (const Case& c : {Case{"nothing kept", 0}, Case{"the first ten kept", firstTen}}) {
        SCOPED_TRACE(c.what);
        AnimationFrames frames(animation, size, c.budget);
        for (int cycle = 0; cycle < 2; ++cycle) {
            for (int index = 0; index < frames.frameCount(); ++index) {
                frames.frame(index);
                // The frame asked for last must be held even when the budget has no room for it.
                // Otherwise this second call would render again, and a zero budget would give 240
                // renders instead of 120.
                frames.frame(index); // asked again at once (a paint after the wake-up): not rendered again
            }
        }
        const int kept = c.budget == 0 ? 0 : 10;
        EXPECT_EQ(frames.keptCount(), kept);
        EXPECT_LE(frames.keptBytes(), c.budget);
        // The first cycle renders all 60 frames, the second those not kept: 60 + 60 = 120 with
        // nothing kept, 60 + 50 = 110 with ten kept.
        EXPECT_EQ(frames.renderedCount(), 60 + (60 - kept));
    }
}

// With room for two, the order, most recent first, goes: popup; connecting, popup; popup,
// connecting after the second look-up; connected, popup once connecting is pushed out; then
// connecting, connected when it is loaded again and pushes out popup.
TEST(AnimationCacheTest, OneLoadPerNameWhileCachedAndLeastRecentlyUsedGoesFirst) {
    CountingLoader counting;
    AnimationCache cache(2, counting.loader());
    auto first = cache.animation(kPopup);
    ASSERT_NE(first, nullptr);
    // Shared pointers compare by address, so this shows the same object came back, not an equal
    // one parsed again.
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
    // Two requests, two loads: a failure is not remembered, so a file that turns up later can
    // still be loaded.
    EXPECT_EQ(counting.loads.size(), 2);
    EXPECT_TRUE(cache.names().isEmpty());
    // The text lacks its closing brace, so it is not even valid JSON; the parser must answer null.
    EXPECT_EQ(AnimationCache::fromJson("{\"not\": \"lottie\"", QStringLiteral("broken")), nullptr);

    LottieAnimationView view(QStringLiteral("no_such_animation"), cache);
    EXPECT_FALSE(view.hasAnimation());
    // With no animation to show, play leaves the view stopped, so callers need not check the name
    // first.
    view.play();
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.grab().size(), view.size()) << "draws nothing, and does not fail";
}

// Opening and parsing are checked apart, so a failure tells a missing file from one that does not
// parse.
TEST(AnimationCacheTest, TheProgramAnimationsAreInTheBundleResources) {
    for (const QString& name : {kPopup, kConnecting, kConnected}) {
        QFile file(kResources + name + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_NE(AnimationCache::fromJson(file.readAll(), name), nullptr) << name.toStdString();
    }
}

// A looping player laid out in a shown window, running on the default clock. Members are destroyed
// in reverse order: the window with its view first, then the cache, then the counter that the
// cache's loader points to.
class PlayerTest : public testing::Test {
protected:
    void SetUp() override {
        cache = std::make_unique<AnimationCache>(4, counting.loader());
        window = std::make_unique<QWidget>();
        window->resize(240, 240);
        auto* layout = new QVBoxLayout(window.get());
        view = new LottieAnimationView(kPopup, *cache);
        view->setLoopMode(LottieAnimationView::LoopMode::Loop);
        // The layout is already set on the window, so adding the view makes the window its parent
        // and owner; the raw pointer below only observes it.
        layout->addWidget(view);
        window->show();
        // Rendering depends on the window being seen, so tests start only once it is exposed. A
        // fatal failure here makes the framework skip the test body.
        ASSERT_TRUE(TestSupport::waitForExposedWindow(window.get()));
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
    // Real time runs here, so the exact number of frames is not fixed; at least the grabbed one
    // must have been rendered.
    EXPECT_GE(view->renderedFrameCount(), 1);
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_GT(centre.blue(), 180) << "the blue dot of the connect button";
    EXPECT_LT(centre.red(), 100);
}

// Tells two states apart: playing is what the caller asked for and survives hiding, rendering also
// needs the view to be seen. Showing the view again therefore resumes without another play.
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
    // A repaint asked for directly bypasses the stopped wake-ups, so the paint code itself has to
    // refuse to render.
    view->repaint();
    EXPECT_EQ(view->renderedFrameCount(), before) << "a paint while minimised renders no frame";
    window->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(view->isRendering());

    window->hide();
    EXPECT_FALSE(view->isRendering());
    window->show();
    // Frames come once the window is on the screen again.
    ASSERT_TRUE(TestSupport::waitForExposedWindow(window.get()));
    EXPECT_TRUE(view->isRendering());

    QList<bool> ends;
    view->play([&](bool finished) { ends << finished; });
    view->stop();
    // Stopping runs the completion before it returns, once, with false because the loop was cut
    // short.
    EXPECT_EQ(ends, QList<bool>{false});
    EXPECT_FALSE(view->isRendering());
}

// Records the paints a widget receives.
class PaintRecorder : public QObject {
public:
    // The filter does not make the widget own the recorder. Qt drops the filter by itself when
    // either of the two is destroyed.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QList<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // This is the bounding rectangle of the area to repaint, which is what the tests on
            // partial repaints measure.
            rects << static_cast<QPaintEvent*>(event)->rect();
        }
        // False passes the event on, so the widget still paints while it is watched.
        return false;
    }
};

// The player on an injected clock, in a shown window, the connect button's loop at 200x200.
class TimedPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        cache = std::make_unique<AnimationCache>(4, counting.loader());
        window = std::make_unique<QWidget>();
        window->resize(200, 200);
        // Frames are transparent around the drawing. An opaque white window behind them gives a
        // known background, the same one the expected image is filled with.
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Qt::white);
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        view = new LottieAnimationView(kPopup, *cache, window.get(), clock);
        // No layout here: the view must be exactly 200x200, with no margins, for the pixel
        // comparisons and area limits to hold.
        view->setGeometry(0, 0, 200, 200);
        view->setLoopMode(LottieAnimationView::LoopMode::Loop);
        window->show();
        ASSERT_TRUE(TestSupport::waitForExposedWindow(window.get()));
        view->play();
        ASSERT_TRUE(view->isRendering());
        ASSERT_TRUE(TestSupport::processQueuedWork()); // the first paint
        // The recorder is attached after the first paint is done, so frame 0 is not in the counts
        // and each record comes from a later change.
        paints = std::make_unique<PaintRecorder>(view);
    }

    // Advances the clock a millisecond at a time, letting each repaint happen.
    void advance(int milliseconds) {
        // Qt merges pending updates into one paint, so a single long jump would hide the frames in
        // between. Steps of one millisecond are shorter than any frame and give each its own
        // paint.
        for (int i = 0; i < milliseconds; ++i) {
            clock.advance(1);
            ASSERT_TRUE(TestSupport::processQueuedWork());
        }
    }

    // What the window shows of the view now, beside the frame rendered straight from the file.
    void expectShows(int frame) {
        const qsizetype paintsBefore = paints ? paints->rects.size() : 0;
        const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (paints) {
            paints->rects.resize(paintsBefore); // the grab's own paint is not the player's
        }
        QImage expected(shown.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        // The temporary painter ends with this statement, so the drawing is finished before the
        // images are compared.
        QPainter(&expected).drawImage(0, 0, renderedDirectly(*loadResource(kPopup), frame, view->size()));
        EXPECT_EQ(shown, expected) << "frame " << frame;
    }

    // The view is given this clock, and being declared first it is destroyed last, after the
    // window and its view.
    ManualClock clock;
    CountingLoader counting;
    std::unique_ptr<AnimationCache> cache;
    std::unique_ptr<QWidget> window;
    LottieAnimationView* view = nullptr;
    std::unique_ptr<PaintRecorder> paints;
};

TEST_F(TimedPlayerTest, ShowsTheFrameOfTheTimePlayed) {
    // 30 frames a second, 60 frames a loop: frame n begins at n * 33.3 ms.
    struct Step {
        int toMs; // time played after the step
        int frame;
    };
    int played = 0;
    // The frame is the time times 30 / 1000, rounded down, modulo 60: 33 ms gives 0.99, frame 0;
    // 34 ms gives 1.02, frame 1; 2534 ms gives 76.02, frame 76 - 60 = 16. The steps jump over many
    // frames, so the frame must follow from the time and not from a count of wake-ups.
    for (const Step step : {Step{0, 0}, Step{33, 0}, Step{34, 1}, Step{500, 15}, Step{1000, 30},
                            Step{1999, 59}, Step{2000, 0}, Step{2534, 16}}) {
        clock.advance(step.toMs - played);
        played = step.toMs;
        ASSERT_TRUE(TestSupport::processQueuedWork());
        EXPECT_EQ(view->currentFrame(), step.frame) << "at " << step.toMs << " ms";
        expectShows(step.frame);
    }
}

TEST_F(TimedPlayerTest, RepaintsOncePerFrameOfItsOwnRateAndOnlyWhatChanged) {
    advance(1000);
    // Frames 1 to 30 begin within this second, the last exactly at 1000 ms; frame 0 was painted
    // before recording began.
    EXPECT_EQ(paints->rects.size(), 30) << "one paint per new frame, none in between";
    EXPECT_EQ(clock.pendingCount(), 1) << "one wake-up waits, for the next frame";
    // Early in the loop the ring is small: the repaint covers it, not the whole view.
    paints->rects.clear();
    // This brings the total to 2034 ms, 34 ms into the second loop, so the last recorded paint is
    // the change from frame 0 to frame 1.
    advance(2000 - 1000 + 34); // into frame 1 of the next loop
    ASSERT_FALSE(paints->rects.isEmpty());
    const QRect last = paints->rects.last();
    EXPECT_TRUE(view->rect().contains(last));
    // The limit is 30,000 of the view's 40,000 pixels.
    EXPECT_LT(last.width() * last.height(), 200 * 200 * 3 / 4) << last.width() << "x" << last.height();
    expectShows(1);
}

TEST_F(TimedPlayerTest, UnderAFrameRateLimitShowsEveryStepthFrameAtItsTime) {
    view->setFrameRateLimit(15); // every second frame of the file's 30
    // Played again after the limit is set; the clock has not moved since the first play, so times
    // still count from zero.
    view->play();
    ASSERT_TRUE(TestSupport::processQueuedWork());
    paints->rects.clear();
    const int renderedBefore = view->renderedFrameCount(); // frame 0
    struct Step {
        int toMs;
        int frame;
    };
    int played = 0;
    // At 15 a second a shown frame lasts 66.7 ms: 66 ms is still frame 0, 67 ms is frame 2. At
    // 1999 ms the 29th step shows frame 58, and 2100 ms is 100 ms into the next loop, frame 2
    // again.
    for (const Step step : {Step{34, 0}, Step{66, 0}, Step{67, 2}, Step{1000, 30}, Step{1999, 58},
                            Step{2000, 0}, Step{2100, 2}}) {
        advance(step.toMs - played);
        played = step.toMs;
        EXPECT_EQ(view->currentFrame(), step.frame) << "at " << step.toMs << " ms";
        expectShows(step.frame);
    }
    // Frames 2 to 58, then 0 and 2 of the next loop: 15 a second.
    EXPECT_EQ(paints->rects.size(), 29 + 2) << "one paint per shown frame";
    // The 29 are frames 2 to 58. Frame 0 was rendered before the count was taken, and 0 and 2 of
    // the next loop are replayed from the kept frames.
    EXPECT_EQ(view->renderedFrameCount() - renderedBefore, 29) << "only the frames shown are rendered";
}

TEST_F(TimedPlayerTest, ALoopIsRenderedOnceThenReplayed) {
    advance(2000);
    EXPECT_EQ(view->renderedFrameCount(), 60);
    EXPECT_GT(view->keptFrameBytes(), 0);
    const int paintsInFirstLoop = int(paints->rects.size());
    advance(4000);
    EXPECT_EQ(view->renderedFrameCount(), 60) << "two more loops, nothing rendered again";
    // The first 2000 ms paint frames 1 to 59 and then 0, 60 paints in all; the next 4000 ms add
    // twice that.
    EXPECT_EQ(paints->rects.size(), paintsInFirstLoop * 3);
}

TEST_F(TimedPlayerTest, NoFramesNorTimeWhileUnseen) {
    struct Way {
        const char* what;
        // Both functions receive the window and the view, so one table can cover hiding either of
        // them.
        std::function<void(QWidget&window, QWidget&view)> hide, show;
    };
    const Way ways[] = {
        {"view hidden", [](QWidget&, QWidget& v) { v.hide(); }, [](QWidget&, QWidget& v) { v.show(); }},
        {"window minimised", [](QWidget& w, QWidget&) { w.setWindowState(Qt::WindowMinimized); },
         [](QWidget& w, QWidget&) { w.setWindowState(Qt::WindowNoState); }},
        {"window hidden", [](QWidget& w, QWidget&) { w.hide(); },
         [](QWidget& w, QWidget&) {
             w.show();
             EXPECT_TRUE(TestSupport::waitForExposedWindow(&w));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // Moves on from where the previous way left off, so the frame compared is not just the
        // first one: after the first 100 ms it is frame 3.
        advance(100);
        const int frame = view->currentFrame();
        way.hide(*window, *view);
        EXPECT_FALSE(view->isRendering());
        EXPECT_EQ(view->keptFrameBytes(), 0) << "kept frames are let go while no one sees them";
        // Counted after hiding, so what follows shows that half a second out of sight renders
        // nothing.
        const int rendered = view->renderedFrameCount();
        paints->rects.clear();
        advance(500);
        EXPECT_TRUE(paints->rects.isEmpty());
        EXPECT_EQ(view->renderedFrameCount(), rendered);
        EXPECT_EQ(view->currentFrame(), frame) << "the animation's time stood still";
        way.show(*window, *view);
        EXPECT_TRUE(view->isRendering());
        EXPECT_EQ(view->currentFrame(), frame) << "and goes on from where it was";
    }
}

// Follows the host through its views: an empty one before the first play, then a new one for each
// play, the old one deleted at once. The cache is declared before the window so that it outlives
// the host that uses it.
TEST(ConnectButtonViewTest, APlayReplacesTheAnimationAndFollowsTheWidthOnly) {
    CountingLoader counting;
    AnimationCache cache(4, counting.loader());
    QWidget window;
    auto* host = new TRCConnectButtonView(&window, cache);
    host->setGeometry(10, 10, 200, 150);
    window.resize(300, 300);
    window.show();
    ASSERT_TRUE(TestSupport::waitForExposedWindow(&window));

    // A QPointer turns null when its object is deleted, so checking it straight after a play shows
    // that the old view went during the call and not later from the event loop.
    QPointer<LottieAnimationView> empty = host->animView();
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->hasAnimation());
    EXPECT_EQ(empty->parent(), nullptr) << "not a subview before the first play";

    host->playAnimation(kPopup);
    EXPECT_TRUE(empty.isNull());
    QPointer<LottieAnimationView> popup = host->animView();
    // One direct child means that the new view replaced the old one and was not stacked on it.
    EXPECT_EQ(host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(popup->animationName(), kPopup);
    EXPECT_EQ(popup->loopMode(), LottieAnimationView::LoopMode::Loop);
    EXPECT_EQ(popup->contentMode(), LottieAnimationView::ContentMode::ScaleToFill);
    EXPECT_EQ(popup->frameRateLimit(), TRCConnectButtonView::kIdleFrameRate) << "the idle loop";
    EXPECT_EQ(popup->geometry(), QRect(0, 0, 200, 150));
    EXPECT_TRUE(popup->isRendering());

    host->playConnectingAnimation(kConnecting);
    EXPECT_TRUE(popup.isNull()) << "the first animation goes at once";
    EXPECT_EQ(host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(host->animView()->animationName(), kConnecting);
    EXPECT_EQ(host->animView()->currentFrame(), 0) << "starts from its beginning";
    EXPECT_EQ(host->animView()->frameRateLimit(), 0) << "the connecting animation keeps its own rate";

    host->resize(260, 90);
    // The view was made when the host was 150 high and keeps that height, though the host is now
    // only 90.
    EXPECT_EQ(host->animView()->size(), QSize(260, 150)) << "the width follows, the height does not";

    host->playConnectedAnimation(kConnected);
    host->playAnimation(kPopup);
    // Popup was played twice and its first view is long deleted, yet it was loaded once: the
    // cache, with room for four, keeps the animation beyond the life of any view.
    EXPECT_EQ(counting.loads, (QStringList{kPopup, kConnecting, kConnected}))
        << "played before: not loaded again";
}

// No animation is played, so clicking must work on the bare host. The running count after each way
// of clicking shows that it gives exactly one signal, not two.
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
    // Goes through the accessible interface, as a screen reader would, and must end in the same
    // signal as the mouse and the space key.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 3);
}

} // namespace
