// The channel icon: the address made from catalogue text, and the fetch through the image loader
// against a loopback peer (an image, a 404, a reply that is not an image, a refused address), and
// the refresh that shows the kept copy while a fresh one crosses the socket.
#include "RawHttpServer.h"
#include "TestSupport.h"
#include "screens/servers/CollectionViewItem.h"
#include "screens/servers/RemoteImageLoader.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

QByteArray pngBytes(const QColor& colour = Qt::red) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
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
    RemoteImageLoader loader(std::nullopt);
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
    };
    const Case cases[] = {
        {"in memory, a fresh copy replaces it", true, true, Qt::red, Qt::blue},
        {"on disk only, a fresh copy replaces it", false, true, Qt::blue, Qt::green},
        {"on disk only, a failed refresh keeps it", false, false, Qt::green, Qt::green},
    };
    auto first = std::make_unique<RemoteImageLoader>(cacheFolder.path());
    QSignalSpy loaded(first.get(), &RemoteImageLoader::imageLoaded);
    EXPECT_TRUE(first->image(icon).isNull());
    ASSERT_TRUE(loaded.wait());
    QColor next = Qt::blue;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.sameLoader) {
            first = std::make_unique<RemoteImageLoader>(cacheFolder.path());
        }
        RemoteImageLoader& loader = *first;
        QSignalSpy arrived(&loader, &RemoteImageLoader::imageLoaded);
        QSignalSpy failed(&loader, &RemoteImageLoader::imageFailed);
        served = next;
        up = c.serverUp;
        server.clear();
        EXPECT_EQ(colourOf(loader.image(icon, RemoteImageLoader::CachePolicy::RefreshCached)),
                  c.shownMeanwhile);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return arrived.size() + failed.size() == 1; }));
        EXPECT_EQ(server.requests().size(), 1);
        EXPECT_EQ(colourOf(loader.image(icon)), c.shownAfter);
        EXPECT_EQ(server.requests().size(), 1) << "the kept copy answers without a fetch";
        next = Qt::green;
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
