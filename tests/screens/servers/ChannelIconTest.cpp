// The channel icon: the address made from catalogue text, and the fetch through the image loader
// against a loopback peer (an image, a 404, a reply that is not an image, a refused address), the
// refresh that shows the kept copy while a fresh one crosses the socket, the bounds of a picture
// (its format, the pixel limit read before decoding, the size it decodes to) and the kept size,
// and a disk-cache copy larger than the size cap.
#include "CachedCopy.h"
#include "NamedPipeProbe.h"
#include "PictureBytes.h"
#include "RawHttpServer.h"
#include "TestSupport.h"
#include "outside/picture/BoundedPicture.h"
#include "outside/picture/PictureDecoderWorker.h"
#include "screens/servers/CollectionViewItem.h"
#include "screens/servers/RemoteImageLoader.h"

#include <QBuffer>
#include <QDataStream>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtMath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace PictureBytes;

QByteArray pngBytes(const QColor& colour = Qt::red) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    return pngOf(image);
}

QByteArray reply(int status, const QByteArray& type, const QByteArray& body) {
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

TEST(ChannelIcon, AddressIsPercentEncodedAndOnlyHttpOrHttps) {
    struct Case {
        std::optional<QString> text;
        std::optional<QString> address;
    } cases[] = {
        {QStringLiteral("https://cdn.example/icons/lumen cinema.png"),
         QStringLiteral("https://cdn.example/icons/lumen%20cinema.png")},
        {QStringLiteral("http://cdn.example/kan\u00e4le/\u00fc.png?size=64"),
         QStringLiteral("http://cdn.example/kan%C3%A4le/%C3%BC.png?size=64")},
        {QStringLiteral("https://cdn.example/100%.png"), QStringLiteral("https://cdn.example/100%25.png")},
        {QStringLiteral("javascript:alert(1)"), std::nullopt},
        {QStringLiteral("file:///etc/passwd"), std::nullopt},
        {QStringLiteral("ftp://cdn.example/a.png"), std::nullopt},
        {QStringLiteral("not an address"), std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto address = RemoteImageLoader::iconAddress(c.text);
        ASSERT_EQ(address.has_value(), c.address.has_value()) << c.text.value_or("(none)").toStdString();
        if (address) {
            EXPECT_EQ(address->toString(QUrl::FullyEncoded), *c.address);
        }
    }
}

TEST(ChannelIcon, FetchesImagesOnceAndRemembersFailures) {
    RawHttpServer server;
    const QByteArray png = pngBytes();
    server.setResponder([&](const RawRequest& request) {
        const QByteArray target = request.target();
        if (target == "/good%20icon.png") {
            return RawHttpServer::Answer{reply(200, "image/png", png), true};
        }
        if (target == "/text.png") {
            return RawHttpServer::Answer{reply(200, "text/html", "<html>no</html>"), true};
        }
        return RawHttpServer::Answer{reply(404, "text/plain", "missing"), true};
    });
    PictureDecoderWorker decoder;
    RemoteImageLoader loader(CollectionViewItem::iconSize, decoder, std::nullopt);
    QSignalSpy loaded(&loader, &RemoteImageLoader::imageLoaded);
    QSignalSpy failed(&loader, &RemoteImageLoader::imageFailed);

    const QUrl good = *RemoteImageLoader::iconAddress(server.origin() + "/good icon.png");
    const QUrl missing = *RemoteImageLoader::iconAddress(server.origin() + "/missing.png");
    const QUrl notImage = *RemoteImageLoader::iconAddress(server.origin() + "/text.png");
    for (const QUrl& address : {good, missing, notImage}) {
        EXPECT_TRUE(loader.image(address).isNull());
        EXPECT_EQ(loader.state(address), RemoteImageLoader::State::Loading);
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded.size() + failed.size() == 3; }));
    EXPECT_EQ(loader.state(good), RemoteImageLoader::State::Loaded);
    EXPECT_EQ(loader.image(good).size(), QSize(8, 8));
    EXPECT_EQ(loader.state(missing), RemoteImageLoader::State::Failed);
    EXPECT_EQ(loader.state(notImage), RemoteImageLoader::State::Failed);

    // Asked again: nothing more crosses the socket.
    const qsizetype sent = server.requests().size();
    EXPECT_EQ(sent, 3);
    loader.image(good);
    loader.image(missing);
    EXPECT_EQ(server.requests().size(), sent);

    // An address of another scheme is never fetched.
    const QUrl other(QStringLiteral("file:///etc/passwd"));
    EXPECT_TRUE(loader.image(other).isNull());
    EXPECT_EQ(loader.state(other), RemoteImageLoader::State::Failed);
    EXPECT_EQ(server.requests().size(), sent);
}

TEST(ChannelIcon, ARefreshShowsTheKeptCopyAndFetchesAFreshOne) {
    RawHttpServer server;
    QColor served = Qt::red;
    bool up = true;
    server.setResponder([&](const RawRequest&) {
        return up ? RawHttpServer::Answer{reply(200, "image/png", pngBytes(served)), true}
                  : RawHttpServer::Answer{reply(500, "text/plain", "down"), true};
    });
    QTemporaryDir cacheFolder;
    ASSERT_TRUE(cacheFolder.isValid());
    const QUrl icon = *RemoteImageLoader::iconAddress(server.origin() + "/channel.png");
    auto colourOf = [](const QPixmap& image) { return image.toImage().pixelColor(0, 0); };

    struct Case {
        const char* what;
        bool sameLoader; // the kept copy is in memory; otherwise only on disk (a new run)
        bool serverUp;
        QColor shownMeanwhile;
        QColor shownAfter;
        int answers; // arrivals and failures: the copy on disk arrives, then the fresh one
    };
    const Case cases[] = {
        {"in memory, a fresh copy replaces it", true, true, Qt::red, Qt::blue, 1},
        {"on disk only, a fresh copy replaces it", false, true, Qt::blue, Qt::green, 2},
        {"on disk only, a failed refresh keeps it", false, false, Qt::green, Qt::green, 2},
    };
    PictureDecoderWorker decoder;
    auto first =
        std::make_unique<RemoteImageLoader>(CollectionViewItem::iconSize, decoder, cacheFolder.path());
    QSignalSpy loaded(first.get(), &RemoteImageLoader::imageLoaded);
    EXPECT_TRUE(first->image(icon).isNull());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded.size() == 1; }));
    QColor next = Qt::blue;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.sameLoader) {
            first = std::make_unique<RemoteImageLoader>(CollectionViewItem::iconSize, decoder,
                                                        cacheFolder.path());
        }
        RemoteImageLoader& loader = *first;
        // What the screen is given, in order: the answer of the call, then each arrival (a copy on
        // disk is decoded away from this thread, so it arrives as a fresh one does).
        QList<QColor> shown;
        QSignalSpy failed(&loader, &RemoteImageLoader::imageFailed);
        QObject::connect(&loader, &RemoteImageLoader::imageLoaded, &loader,
                         [&] { shown.append(colourOf(loader.image(icon))); });
        served = next;
        up = c.serverUp;
        server.clear();
        const QPixmap meanwhile = loader.image(icon, RemoteImageLoader::CachePolicy::RefreshCached);
        if (!meanwhile.isNull()) {
            shown.prepend(colourOf(meanwhile));
        }
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return shown.size() - (meanwhile.isNull() ? 0 : 1) + failed.size() == c.answers; }));
        EXPECT_EQ(shown.first(), c.shownMeanwhile);
        EXPECT_EQ(server.requests().size(), 1);
        EXPECT_EQ(colourOf(loader.image(icon)), c.shownAfter);
        EXPECT_EQ(server.requests().size(), 1) << "the kept copy answers without a fetch";
        next = Qt::green;
    }
}

// A picture is decoded only when it is made of pixels, in a format read as announced, and within
// the pixel limit, read from its header first (a small file can hold a picture of hundreds of
// megabytes), and is kept at the size the tile draws it, times the device pixel ratio, whatever
// size it came in. An icon file announces the size of its directory entry, and a GIF its screen:
// one whose picture is larger than it says is refused, and keeps nothing.
TEST(ChannelIcon, APictureIsKeptAtTheDrawnSizeAndOneBeyondThePixelLimitIsRefused) {
    const qreal ratio = qApp->devicePixelRatio();
    const QSize drawn(qCeil(CollectionViewItem::iconSize.width() * ratio),
                      qCeil(CollectionViewItem::iconSize.height() * ratio));
    const QByteArray hugePng = pngOf(greyPicture({4000, 4000}));
    ASSERT_LT(hugePng.size(), RemoteImageLoader::kDefaultSizeCap / 4) << "a small file";
    // A vector picture of icon size names a local file (a named pipe that sees any reader), which
    // its decoder would read: only pictures of pixels are decoded.
    NamedPipeProbe pipe;
    ASSERT_TRUE(pipe.isMade());
    const QByteArray vector =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"64\" height=\"64\"><image width=\"64\" height=\"64\" xlink:href=\"" +
        pipe.path().toUtf8() + "\"/></svg>";
    struct Case {
        const char* path;
        QByteArray body;
        std::optional<QSize> kept; // none: refused, the placeholder shows
    } cases[] = {
        {"/small.png", pngOf(greyPicture({8, 8})), QSize(8, 8)},
        {"/at-the-limit.png", pngOf(greyPicture({1024, 512})), QSize(drawn.width(), drawn.height() / 2)},
        {"/huge.png", hugePng, std::nullopt},
        {"/one-too-high.png", pngOf(greyPicture({16, 1025})), std::nullopt},
        {"/large.jpg", encoded(greyPicture({256, 256}), "JPEG"), drawn},
        {"/small.bmp", encoded(greyPicture({8, 8}), "BMP"), QSize(8, 8)},
        {"/small.gif", gifOf({16, 16}, {16, 16}), QSize(16, 16)},
        {"/frame-past-its-screen.gif", gifOf({16, 16}, {64, 64}), std::nullopt},
        {"/png-in-a-small-entry.ico", icoAround(hugePng, 16), std::nullopt},
        {"/vector.svg", vector, std::nullopt},
    };
    RawHttpServer server;
    server.setResponder([&](const RawRequest& request) {
        for (const Case& c : cases) {
            if (request.target() == c.path) {
                return RawHttpServer::Answer{reply(200, "image/png", c.body), true};
            }
        }
        return RawHttpServer::Answer{reply(404, "text/plain", "missing"), true};
    });
    PictureDecoderWorker decoder;
    RemoteImageLoader loader(CollectionViewItem::iconSize, decoder, std::nullopt);
    QSignalSpy loaded(&loader, &RemoteImageLoader::imageLoaded);
    QSignalSpy failed(&loader, &RemoteImageLoader::imageFailed);
    for (const Case& c : cases) {
        const QUrl address(server.origin() + QString::fromLatin1(c.path));
        EXPECT_TRUE(loader.image(address).isNull()) << c.path;
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return loader.state(address) != RemoteImageLoader::State::Loading; }));
        const QPixmap kept = loader.image(address);
        if (c.kept) {
            EXPECT_EQ(loader.state(address), RemoteImageLoader::State::Loaded) << c.path;
            EXPECT_EQ(kept.size(), *c.kept) << c.path;
        } else {
            EXPECT_EQ(loader.state(address), RemoteImageLoader::State::Failed) << c.path;
            EXPECT_TRUE(kept.isNull()) << c.path << ": the placeholder shows";
        }
    }
    EXPECT_EQ(loaded.size() + failed.size(), std::size(cases));
    EXPECT_EQ(pipe.readerOpens(), 0);
}

// The size of a picture is read, and checked, before anything is decoded: a picture past a bound
// is never decoded at all. What is decoded is decoded while every image reader, nested ones too,
// may allocate no more than the largest allowed picture needs, and must come out at the size that
// was checked. The decoding is watched through its seam.
TEST(ChannelIcon, APictureIsMeasuredBeforeAnythingIsDecoded) {
    const QByteArray hugePng = pngOf(greyPicture({4000, 4000}));
    const QSize kept(64, 64);
    const int limitBefore = QImageReader::allocationLimit();
    struct Case {
        const char* what;
        QByteArray body;
        bool decoded;
    } cases[] = {
        {"a picture within the bounds", pngOf(greyPicture({256, 128})), true},
        {"a picture past the pixel limit", hugePng, false},
        {"a picture past the pixel limit in one side", pngOf(greyPicture({2, 5000})), false},
        {"an icon file around a large picture", icoAround(hugePng, 16), false},
        {"a GIF whose frame is larger than its screen", gifOf({16, 16}, {64, 64}), false},
    };
    for (const Case& c : cases) {
        int decodes = 0;
        int limitWhileDecoding = 0;
        const BoundedPicture picture([&](QImageReader& reader) {
            ++decodes;
            limitWhileDecoding = QImageReader::allocationLimit();
            return reader.read();
        });
        QString why;
        const QImage image = picture.decode(c.body, kept, why);
        EXPECT_EQ(decodes, c.decoded ? 1 : 0) << c.what;
        EXPECT_EQ(image.isNull(), !c.decoded) << c.what << ": " << why.toStdString();
        if (c.decoded) {
            EXPECT_EQ(image.size(), QSize(64, 32)) << c.what;
            EXPECT_EQ(limitWhileDecoding, BoundedPicture::kAllocationLimitMegabytes) << c.what;
        }
        EXPECT_EQ(QImageReader::allocationLimit(), limitBefore) << c.what << ": the limit is back";
    }
    // A decoder that gives another size than the one checked: the picture is refused.
    const BoundedPicture lying([](QImageReader& reader) { return reader.read().scaled(400, 200); });
    QString why;
    EXPECT_TRUE(lying.decode(pngOf(greyPicture({256, 128})), kept, why).isNull());
    EXPECT_TRUE(why.contains(QStringLiteral("400x200"))) << why.toStdString();
}

// A copy in the disk cache larger than the size cap (left by an earlier version, say) is never
// read: it is neither shown while a refresh runs nor the answer of an ordinary fetch. The network
// answers instead.
TEST(ChannelIcon, ADiskCopyLargerThanTheCapIsNeverRead) {
    RawHttpServer server;
    server.setResponder([&](const RawRequest&) {
        return RawHttpServer::Answer{reply(200, "image/png", pngBytes(Qt::red)), true};
    });
    QTemporaryDir cacheFolder;
    ASSERT_TRUE(cacheFolder.isValid());
    const QUrl icon = *RemoteImageLoader::iconAddress(server.origin() + "/channel.png");
    // A picture within the pixel limit whose file is past the size cap: noise does not compress.
    QImage noise(700, 700, QImage::Format_ARGB32);
    QRandomGenerator random(45);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            line[x] = random.generate();
        }
    }
    const QByteArray large = pngOf(noise);
    ASSERT_GT(large.size(), RemoteImageLoader::kDefaultSizeCap + 128 * 1024);
    const auto storeLargeCopy = [&] { return storeCachedCopy(cacheFolder.path(), icon, large); };
    const std::pair<const char*, RemoteImageLoader::CachePolicy> cases[] = {
        {"a refresh", RemoteImageLoader::CachePolicy::RefreshCached},
        {"an ordinary fetch", RemoteImageLoader::CachePolicy::PreferCache},
    };
    for (const auto& [what, policy] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(storeLargeCopy());
        server.clear();
        PictureDecoderWorker decoder;
        RemoteImageLoader loader(CollectionViewItem::iconSize, decoder, cacheFolder.path());
        QSignalSpy loaded(&loader, &RemoteImageLoader::imageLoaded);
        QSignalSpy failed(&loader, &RemoteImageLoader::imageFailed);
        EXPECT_TRUE(loader.image(icon, policy).isNull()) << "the placeholder shows meanwhile";
        ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded.size() + failed.size() == 1; }));
        EXPECT_EQ(loaded.size(), 1);
        EXPECT_EQ(loader.image(icon).toImage().pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(server.requests().size(), 1);
    }
}

TEST(ChannelIcon, TileShowsThePlaceholderUntilTheIconArrives) {
    CollectionViewItem tile;
    tile.configureRequestTile(QStringLiteral("Request Channel"), QStringLiteral("plus_icon_channels"));
    EXPECT_FALSE(tile.index().has_value());
    EXPECT_TRUE(tile.isStarHidden());
    EXPECT_EQ(tile.imageName(), "plus_icon_channels");
    EXPECT_FALSE(tile.iconAddress().has_value());
    // Never configured with a channel: a star press does nothing (no delegate, no index).
    tile.imgFunc();

    QImage canvas(120, 150, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    tile.paint(&painter, canvas.rect(), nullptr);
    painter.end();
    EXPECT_NE(canvas.pixelColor(60, 56), QColor(Qt::transparent)) << "the bundle image is drawn";
}

} // namespace
