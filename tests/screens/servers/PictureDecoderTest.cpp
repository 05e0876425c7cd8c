// Pictures from outside are decoded away from the window's thread: a decoder that blocks leaves
// the event loop turning and the placeholder showing, a picture not decoded by its deadline keeps
// the placeholder (its late answer dropped), and a refused picture leaves no copy in the disk
// cache, so the next run does not decode it again.
#include "CachedCopy.h"
#include "PictureBytes.h"
#include "RawHttpServer.h"
#include "TestSupport.h"
#include "outside/picture/BoundedPicture.h"
#include "outside/picture/PictureDecoderWorker.h"
#include "screens/servers/CollectionViewItem.h"
#include "screens/servers/RemoteImageLoader.h"

#include <QImageReader>
#include <QNetworkDiskCache>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace {

using namespace PictureBytes;

QByteArray reply(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: max-age=86400\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void serve(RawHttpServer& server, const QHash<QByteArray, QByteArray>& files) {
    server.setResponder([files](const RawRequest& request) {
        return RawHttpServer::Answer{reply(files.value(request.target())), true};
    });
}

TEST(PictureDecoder, ABlockedDecoderLeavesTheWindowTurningAndThePlaceholderAfterItsDeadline) {
    QSemaphore release;
    std::atomic<bool> entered = false;
    std::atomic<int> decodes = 0;
    std::atomic<bool> decodedOnTheMainThread = false;
    QThread* const mainThread = QThread::currentThread();
    PictureDecoderWorker decoder(BoundedPicture([&](QImageReader& reader) {
        decodedOnTheMainThread = decodedOnTheMainThread || QThread::currentThread() == mainThread;
        if (decodes++ == 0) {
            entered = true;
            release.acquire(); // the first picture blocks until the test lets it go
        }
        return reader.read();
    }));
    // Whatever the test's outcome, the decoder is let go before the worker ends.
    const auto letGo = qScopeGuard([&release] { release.release(); });
    RawHttpServer server;
    serve(server,
          {{"/blocked.png", pngOf(greyPicture({8, 8}))}, {"/sentinel.png", pngOf(greyPicture({8, 8}))}});
    RemoteImageLoader loader(CollectionViewItem::iconSize, decoder, std::nullopt);
    QSignalSpy failed(&loader, &RemoteImageLoader::imageFailed);
    QSignalSpy loaded(&loader, &RemoteImageLoader::imageLoaded);
    const QUrl blocked(server.origin() + QStringLiteral("/blocked.png"));
    const QUrl sentinel(server.origin() + QStringLiteral("/sentinel.png"));

    // A deadline that has passed as soon as the picture is handed over.
    loader.setDecodeDeadline(0);
    EXPECT_TRUE(loader.image(blocked).isNull());
    // The window's thread turns while the decoder blocks: the deadline's timer fires there, and
    // so does a timer of the test's own.
    bool turned = false;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return entered.load() && failed.size() == 1; }));
    QTimer::singleShot(0, [&turned] { turned = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return turned; }));
    EXPECT_EQ(loader.state(blocked), RemoteImageLoader::State::Failed);
    EXPECT_TRUE(loader.image(blocked).isNull()) << "the placeholder stays";

    // Let go: the late answer is dropped. A second picture, decoded after it, is the sentinel.
    loader.setDecodeDeadline(24 * 60 * 60 * 1000);
    release.release();
    EXPECT_TRUE(loader.image(sentinel).isNull());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded.size() == 1; }));
    EXPECT_EQ(loader.state(sentinel), RemoteImageLoader::State::Loaded);
    EXPECT_EQ(decodes.load(), 2);
    EXPECT_EQ(loader.state(blocked), RemoteImageLoader::State::Failed);
    EXPECT_TRUE(loader.image(blocked).isNull());
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_FALSE(decodedOnTheMainThread.load());
}

// The allocation limit is one setting for the whole program, read by readers on every thread: the
// worker holds it from the thread that made it, for as long as it lives, so that its decodes find
// it in place instead of setting it while the window's thread may read it.
TEST(PictureDecoder, TheWorkerHoldsTheAllocationLimitFromTheThreadThatMadeIt) {
    const int before = QImageReader::allocationLimit();
    ASSERT_NE(before, 8);
    std::atomic<int> limitInTheDecode = -1;
    {
        PictureDecoderWorker decoder(BoundedPicture([&](QImageReader& reader) {
            limitInTheDecode = QImageReader::allocationLimit();
            return reader.read();
        }));
        EXPECT_EQ(QImageReader::allocationLimit(), 8) << "in place before any picture is handed over";
        QSignalSpy decoded(&decoder, &PictureDecoding::decoded);
        decoder.decode(pngOf(greyPicture({8, 8})), QSize(8, 8));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return decoded.size() == 1; }));
        EXPECT_EQ(limitInTheDecode.load(), 8);
        EXPECT_EQ(QImageReader::allocationLimit(), 8) << "still in place after the decode";
    }
    EXPECT_EQ(QImageReader::allocationLimit(), before) << "given back when the worker ends";
}

// A picture refused when fetched, or found refused in the disk cache (kept by an earlier
// version), leaves no copy there: the next run asks the network again instead of decoding it.
TEST(PictureDecoder, ARefusedPictureIsNotKeptInTheDiskCache) {
    const QByteArray good = pngOf(greyPicture({8, 8}));
    const QByteArray refused = greyPng({64, 64}, 16 * 1024 * 1024); // image data far past the picture
    RawHttpServer server;
    serve(server, {{"/good.png", good}, {"/refused.png", refused}});
    QTemporaryDir cacheFolder;
    ASSERT_TRUE(cacheFolder.isValid());
    const QUrl goodIcon(server.origin() + QStringLiteral("/good.png"));
    const QUrl refusedIcon(server.origin() + QStringLiteral("/refused.png"));
    const auto kept = [&](const QUrl& address) {
        QNetworkDiskCache cache;
        cache.setCacheDirectory(cacheFolder.path());
        return cache.metaData(address).isValid();
    };
    PictureDecoderWorker decoder;
    for (const auto policy :
         {RemoteImageLoader::CachePolicy::PreferCache, RemoteImageLoader::CachePolicy::RefreshCached}) {
        SCOPED_TRACE(policy == RemoteImageLoader::CachePolicy::PreferCache ? "a run"
                                                                           : "the next run's refresh");
        server.clear();
        RemoteImageLoader loader(CollectionViewItem::iconSize, decoder, cacheFolder.path());
        for (const QUrl& address : {goodIcon, refusedIcon}) {
            loader.image(address, policy);
        }
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return loader.state(goodIcon) != RemoteImageLoader::State::Loading &&
                   loader.state(refusedIcon) != RemoteImageLoader::State::Loading;
        }));
        EXPECT_EQ(loader.state(goodIcon), RemoteImageLoader::State::Loaded);
        EXPECT_EQ(loader.state(refusedIcon), RemoteImageLoader::State::Failed);
        EXPECT_TRUE(kept(goodIcon)) << "the sentinel: what was accepted is kept";
        EXPECT_FALSE(kept(refusedIcon));
        EXPECT_EQ(server.requests().size(), 2);
    }

    // A refused copy kept by an earlier version answers one run from the cache, and then no more:
    // the run after asks the network.
    ASSERT_TRUE(storeCachedCopy(cacheFolder.path(), refusedIcon, refused));
    ASSERT_TRUE(kept(refusedIcon));
    serve(server, {{"/refused.png", good}});
    for (const auto& [run, requests, state] :
         {std::tuple{"the run that finds it", 0, RemoteImageLoader::State::Failed},
          std::tuple{"the run after", 1, RemoteImageLoader::State::Loaded}}) {
        SCOPED_TRACE(run);
        server.clear();
        RemoteImageLoader loader(CollectionViewItem::iconSize, decoder, cacheFolder.path());
        EXPECT_TRUE(loader.image(refusedIcon).isNull());
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return loader.state(refusedIcon) != RemoteImageLoader::State::Loading; }));
        EXPECT_EQ(loader.state(refusedIcon), state);
        EXPECT_EQ(server.requests().size(), requests);
    }
}

} // namespace
