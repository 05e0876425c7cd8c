// The launch of the application delegate: the steps of applicationWillFinishLaunching and
// applicationDidFinishLaunching, in their order.
#include "AppDelegate.h"
#include "CrashReporter.h"
#include "MainWindowInterface.h"
#include "Storyboard.h"
#include "VersionBookkeeping.h"
#include "api/Config.h"
#include "app/AppLog.h"
#include "platform/Bundle.h"
#include "platform/CredentialStore.h"
#include "platform/DefaultsKeys.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/Uuid.h"
#include "store/ImportCatalogue.h"
#include "vpn/AppManager.h"

const QList<ServiceId>& AppDelegate::launchServices() {
    static const QList<ServiceId> ids{
        ServiceId::GeneratePSK, ServiceId::IPLocation, ServiceId::SmartConnect,   ServiceId::ForceUpdate,
        ServiceId::AccessToken, ServiceId::AllApi,     ServiceId::GetAllData,     ServiceId::Help,
        ServiceId::Failover,    ServiceId::Auth,       ServiceId::RequestChannel, ServiceId::GlobalConfig,
    };
    return ids;
}

void AppDelegate::applicationWillFinishLaunching() {
    loadLaunchServices();
    resetProtocolChoiceOnFirstRun();
    startAnalyticsClient();
    importBundledCatalogue();
    loadBundledSmartConnectServers();
    getAllApis();
    getGlobalConfig();
    openMainWindow();
}

void AppDelegate::applicationDidFinishLaunching() {
    // The sync does not hold the launch up; its requests hop to the main thread.
    Dispatch::toBackground([this] { syncAtLaunch(); });
    startCrashReporting();
    UserDefaults& defaults = UserDefaults::standard();
    defaults.registerDefaults({{QStringLiteral("NSApplicationCrashOnExceptions"), true}});
    removeDeliveredNotifications();
    AppManager::shared().setUpVPNSDK();
    DefaultsKeys::launchSessionId.set(Uuid::makeString(), defaults);
    trackAppLaunch();
    recordVersionChange();
    DefaultsKeys::isConnectionMadeInThisSession.set(false, defaults);
    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("Logout_View_Controller_Notification"),
        [this](const Notification&) { logoutUserFromApplication(); });
    recordTunnelSDKVersion();
    if (!DefaultsKeys::clientId.isStored(defaults)) {
        identifyAnonymousUser();
    }
    removeSignedOutCredentials();
}

void AppDelegate::removeSignedOutCredentials() {
    // A removal an earlier run asked for and the keyring did not do (locked, its prompt dismissed)
    // is still due, whoever is signed in now: its item is of the account it was stored for (the
    // account signed in now keeps its own).
    CredentialStore::removeWhatIsDue();
    // The removals go their own way: nothing waits for them.
    for (const DefaultsKeys::Key* item : DefaultsKeys::credentialKeys) {
        if (DefaultsKeys::isUserLoggedIn.isTrue()) {
            // Items an older program left without an owner are read for nobody; the account signed in
            // gets its password back with its profile reply.
            CredentialStore::removeWithoutOwner(item->name());
        } else {
            // A sign-out the process did not outlive may have left the keyring's items of the
            // account; with nobody signed in they belong to no one, whoever they were stored for.
            CredentialStore::removeForEveryOwner(item->name());
        }
    }
}

void AppDelegate::loadLaunchServices() {
    m_service.loadServicesMap();
    for (const ServiceId id : launchServices()) {
        m_service.loadService(id);
    }
}

void AppDelegate::resetProtocolChoiceOnFirstRun() {
    UserDefaults& defaults = UserDefaults::standard();
    if (DefaultsKeys::isAppExistBefore.isStored(defaults)) {
        return;
    }
    // The protocol choice is cleared on the first run.
    for (const DefaultsKeys::Key* key : DefaultsKeys::selectedProtocolKeys) {
        key->remove(defaults);
    }
    DefaultsKeys::isAppExistBefore.set(true, defaults);
}

void AppDelegate::importBundledCatalogue() {
    // The first use of the catalogue writer: it opens the object store.
    importCatalogueFromBundle();
}

void AppDelegate::openMainWindow() {
    auto* controller =
        Storyboard::main().instantiate<MainWindowInterface>(QStringLiteral("TarvoWindowController"));
    setTarvoWindowController(controller);
    if (!controller) {
        qCDebug(lcApp).noquote() << "AppDelegate:"
                                 << QStringLiteral(
                                        "the main storyboard has no window controller; no window is shown");
        return;
    }
    controller->showWindow();
}

void AppDelegate::startCrashReporting() {
    CrashReporter& reporter = CrashReporter::shared();
    reporter.configure(Config::appCenterSecret());
    if (reporter.isConfigured()) {
        reporter.startAnalytics();
        reporter.startCrashes();
    }
}

void AppDelegate::removeDeliveredNotifications() {
    // The desktop's notification service keeps no list of delivered notifications that a program
    // could read back, and this process has delivered none yet: there is nothing to remove.
}

void AppDelegate::recordVersionChange() {
    const QString bundleVersion =
        Bundle::main().infoString(QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    if (const auto update = VersionBookkeeping::record(UserDefaults::standard(), bundleVersion)) {
        trackVersionUpdate(update->from, update->to);
    }
}
