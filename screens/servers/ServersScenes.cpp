/*
 * Ties scene names to functions that build the four server selection screens. Registering builds
 * no screen; a controller is made when its function is called, and each call makes a new one on
 * the shared catalogue. The streaming screen also gets the shared icon loader.
 */
#include "ServersScenes.h"

#include "CollectionViewItem.h"
#include "LocationViewContoller.h"
#include "RemoteImageLoader.h"
#include "StreamingViewController.h"
#include "TorrentViewController.h"
#include "UnblockViewController.h"
#include "app/Storyboard.h"
#include "outside/picture/PictureDecoderWorker.h"
#include "store/DataBaseFetchRequestManegar.h"

namespace {

// The channel icons of the program, kept until it ends.
RemoteImageLoader& channelImages() {
    // Built at the first call, so not before a streaming screen is made. It is never deleted, so
    // no destructor runs while the program shuts down.
    static auto* loader =
        new RemoteImageLoader(CollectionViewItem::iconSize, PictureDecoderWorker::program());
    return *loader;
}

} // namespace

void registerServersScenes() {
    Storyboard& storyboard = Storyboard::main();
    storyboard.registerController(QStringLiteral("LocationViewContoller"), [] {
        return new LocationViewContoller(DataBaseFetchRequestManegar::shared());
    });
    storyboard.registerController(QStringLiteral("TorrentViewController"), [] {
        return new TorrentViewController(DataBaseFetchRequestManegar::shared());
    });
    storyboard.registerController(QStringLiteral("UnblockViewController"), [] {
        return new UnblockViewController(DataBaseFetchRequestManegar::shared());
    });
    storyboard.registerController(QStringLiteral("StreamingViewController"), [] {
        return new StreamingViewController(DataBaseFetchRequestManegar::shared(), channelImages());
    });
}
