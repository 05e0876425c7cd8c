#pragma once

#include "MainWindowInterface.h"
#include "api/AccessTokenGate.h"
#include "api/Service.h"
#include "api/StaticConfigFetch.h"
#include "api/services/SmartConnectServer.h"
#include "store/ObjectStoreStack.h"
#include "vpn/FeedbackPolicy.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class ObjectContext;
class ObjectModel;
class PersistentStoreCoordinator;

// The application's delegate: one per process, made before launch and alive until the process ends;
// the rest of the program reaches it through AppDelegate::shared(). It runs the launch
// (applicationWillFinishLaunching, then applicationDidFinishLaunching), owns the service locator
// with the access-token gate and the two static configuration fetches, the main window controller,
// the smart-connect list and the catalogue's object store (made on first read, saved at
// termination).
//
// The delegate itself links no widgets: it holds the main window controller through
// MainWindowInterface and makes it from the storyboard scene "TarvoWindowController".
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The application's delegate; none before it is made.
    static AppDelegate* shared();

    // The launch, in this order, once each, on the main thread.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();

    // Closing the last window ends the program.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }
    // The user started Tarvo again while it runs: the main window comes to the front (nothing
    // without one). Always true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // The system registered the program for remote notifications: the token is stored under
    // "sDeviceToken" as lower-case hex and handed to the analytics client's people record. The
    // program never asks to be registered, so this runs only if that is added.
    void didRegisterForRemoteNotifications(const QByteArray& deviceToken);

    // The main window controller; none until the launch made it (or when the storyboard has none).
    MainWindowInterface* tarvoWindowController() const { return m_tarvoWindowController; }
    // The delegate owns the controller it is given.
    void setTarvoWindowController(MainWindowInterface* controller);
    // The main content (a ViewController) once the main window controller installed it, else none.
    QObject* tarvoMainViewController() const { return m_tarvoMainViewController; }
    void setTarvoMainViewController(QObject* controller) { m_tarvoMainViewController = controller; }

    // The smart-connect servers: the bundle's list from the launch until the back end's replaces it.
    const QList<SmartConnectServer>& smartConnectServers() const { return m_smartConnectServers; }
    void setSmartConnectServers(const QList<SmartConnectServer>& servers) { m_smartConnectServers = servers; }
    // Never changed; read by the analytics layer.
    bool isNologPolicyEnable() const { return true; }
    // The rating prompt's policies; nothing fills the list yet, so the prompt never comes due.
    QList<FeedbackPolicy> totalPolicies;

    // The object store: its folder, model, coordinator and context.
    const QString& applicationDocumentsDirectory() { return m_objectStore.applicationDocumentsDirectory(); }
    const ObjectModel& managedObjectModel() { return m_objectStore.managedObjectModel(); }
    PersistentStoreCoordinator* persistentStoreCoordinator() {
        return m_objectStore.persistentStoreCoordinator();
    }
    ObjectContext* managedObjectContext() { return m_objectStore.managedObjectContext(); }

    // Saves the object store's pending changes; without a context or without changes it does nothing,
    // and a failed save goes to the debug output (the changes stay unsaved).
    void saveObjectStore();

    // The delegate's service locator; the launch loads the services it uses.
    Service& service() { return m_service; }

    // The access-token gate: the continuation runs once a usable token is held.
    void createAccessToken(AccessTokenGate::Continuation completed) {
        m_accessTokenGate.createAccessToken(std::move(completed));
    }
    void generateAccessToken(bool withRefreshToken, AccessTokenGate::Continuation completed) {
        m_accessTokenGate.generateAccessToken(withRefreshToken, std::move(completed));
    }
    bool isAccessTokenExpired() const { return AccessTokenGate::isAccessTokenExpired(); }
    void refreshAccessToken() { m_accessTokenGate.refreshAccessToken(); }

    // The two static configuration files of the launch.
    void getAllApis() { m_staticConfig.getAllApis(); }
    void getGlobalConfig() { m_staticConfig.getGlobalConfig(); }

    // The start-up data sync (AppDelegateSync.cpp): run on the background queue when launching has
    // finished; it passes the access-token gate and then fetches the launch data.
    void syncAtLaunch();
    // Fills smartConnectServers() from the bundle resource "smartconnect_premium.json"; a missing or
    // unreadable file changes nothing (one debug line).
    void loadBundledSmartConnectServers();

    // Logs the signed-in user out (AppDelegateLogout.cpp); the observer of
    // "Logout_View_Controller_Notification".
    void logoutUserFromApplication();

    // The service ids the launch loads, in their order.
    static const QList<ServiceId>& launchServices();

private:
    // Steps of the launch (AppDelegateLaunch.cpp).
    void loadLaunchServices();
    void resetProtocolChoiceOnFirstRun();
    void importBundledCatalogue();
    void openMainWindow();
    void startCrashReporting();
    void removeDeliveredNotifications();
    void recordVersionChange();

    // The analytics side of the launch (AppDelegateAnalytics.cpp).
    void startAnalyticsClient();
    void trackAppLaunch();
    void trackVersionUpdate(const QString& from, const QString& to);
    void recordTunnelSDKVersion();
    void identifyAnonymousUser();
    void addPushDeviceToken(const QByteArray& deviceToken);

    ObjectStoreStack m_objectStore;
    Service m_service;
    // Both keep a reference to the locator above.
    AccessTokenGate m_accessTokenGate{m_service};
    StaticConfigFetch m_staticConfig{m_service};
    QPointer<MainWindowInterface> m_tarvoWindowController;
    QPointer<QObject> m_tarvoMainViewController;
    QList<SmartConnectServer> m_smartConnectServers;
};
