// The start-up data sync of the application delegate. StartupSync does the work; the delegate owns it
// as a child object, made at its first use on the main thread.
#include "AppDelegate.h"
#include "app/sync/StartupSync.h"
#include "platform/Dispatch.h"

namespace {

StartupSync& startupSyncOf(AppDelegate& delegate, QList<SmartConnectServer>& smartConnectServers) {
    auto* sync = delegate.findChild<StartupSync*>(QString(), Qt::FindDirectChildrenOnly);
    if (!sync) {
        sync = new StartupSync(delegate.service(), smartConnectServers, &delegate);
    }
    return *sync;
}

} // namespace

void AppDelegate::syncAtLaunch() {
    // Runs on the background queue. The token is always requested at launch, so the continuation
    // runs where its reply arrives, on the main thread; a token already held would run it here.
    createAccessToken([this] {
        const auto fetch = [this] { startupSyncOf(*this, m_smartConnectServers).fetchLaunchData(); };
        if (Dispatch::isMainThread()) {
            fetch();
        } else {
            Dispatch::toMain(fetch);
        }
    });
}

void AppDelegate::loadBundledSmartConnectServers() {
    startupSyncOf(*this, m_smartConnectServers).loadBundledSmartConnectServers();
}
