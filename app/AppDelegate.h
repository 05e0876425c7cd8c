#pragma once

#include "MainWindowInterface.h"
#include "api/AccessTokenGate.h"
#include "api/Service.h"
#include "api/StaticConfigFetch.h"
#include "api/services/SmartConnectServer.h"
#include "platform/Clock.h"
#include "store/ObjectStoreStack.h"
#include "vpn/FeedbackPolicy.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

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
    // clock: the delayed answer of a confirmed quit waits on it.
    explicit AppDelegate(QObject* parent = nullptr, Clock& clock = Clock::system());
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
    // "Logout_View_Controller_Notification". Without a stored "iClientId" nothing happens. Otherwise:
    // the VPN is disconnected, the account's session ends (AccountSession: what it still waits for
    // does nothing when it comes, and what keeps the account's state in memory lets it go), the
    // tunnel forgets the credentials it kept, every key declared the account's is removed
    // ("sDeviceToken" is the device's and stays), with the credential store's "sVPNPassword" and
    // "App_Psk"; "isUserLoggedIn" becomes false, the menu is rebuilt,
    // "USER_LOGOUT" is posted, the device is unregistered through the gate (only when "iClientId"
    // is an integer) and the first menu row is selected.
    void logoutUserFromApplication();
    // The defaults-store reset of logout.
    void clearUserKeysOnLogout();
    // The keys logout removes: every key declared the account's (DefaultsKeys::Scope::Account).
    static QStringList logoutKeys();
    // A step of the launch: asks the keyring again for the removals an earlier run could not do, and
    // with nobody signed in, to delete any item of an account ("sVPNPassword", "App_Psk") that an
    // interrupted sign-out left behind; nothing waits for it.
    void removeSignedOutCredentials();

    // ---- Quit (AppDelegateQuit.cpp) ----
    enum class TerminateReply { Now, Later };
    static constexpr int quitReplyDelayMs = 100;
    // How long the last steps give the keyring to delete the items of an account signed out just
    // before.
    static constexpr int removalWaitMs = 2000;
    // The user asked to quit (window close, Quit, Ctrl+Q): a mandatory update notice, or no main
    // window shown, quits now; otherwise the "Confirmation" sheet comes down and the answer follows
    // through terminationReply().
    TerminateReply confirmQuit();
    // The quit sheet's completion: 0 keeps the program running (terminationReply(false) at once);
    // 1 disconnects the VPN when "setting_disconnect_VPN_check" is true, then answers
    // terminationReply(true) 0.1 s later.
    void handleQuitAnswer(int returnCode);
    // The last steps before the process ends, in this order: the exit time, "VPNApp_AppExit", the
    // object store's save, the final analytics flush (at most 1 s). The program runs them once,
    // through ApplicationTermination.
    void applicationWillTerminate();
    // True once the will-terminate steps ran: the program is ending and its windows may close.
    bool isTerminating() const { return m_terminating; }

    // ---- Login item (AppDelegateLoginItem.cpp) ----
    // Writes or removes the autostart entry of the launcher. On failure "launchAtLogin" becomes the
    // negation of the wish and the modal alert shows "Failed to add Tarvo to your login items." (or
    // "... remove ... from ..."). A running launcher is told to quit ("killLauncher") either way.
    void setLaunchAtLogin(bool enabled);
    // The login-item switch itself: nothing on success, else the error's description.
    std::optional<QString> setLoginItemEnabled(bool enabled, const QString& identifier);
    // Clearing the preferences: the autostart entry goes, without an alert. False when it could not
    // be removed.
    bool removeLoginItem();
    // Shows a modal alert and returns once it is closed; the program sets a desktop dialog here.
    using ModalAlert = std::function<void(const QString& message)>;
    void setModalAlert(ModalAlert alert) { m_modalAlert = std::move(alert); }

signals:
    // The answer to a quit that confirmQuit() left pending: true ends the program.
    void terminationReply(bool terminate);
    // The main window asked to quit (its close button, the Quit action, Ctrl+Q).
    void quitRequested();

public:
    // The service ids the launch loads, in their order.
    static const QList<ServiceId>& launchServices();
    // The launch's step that starts the analytics client and wires the analytics layer to it, to the
    // connection manager and to the transport's failed requests (AppDelegateAnalytics.cpp); the
    // tests of that wiring take it alone.
    void startAnalyticsClient();

private:
    // Steps of the launch (AppDelegateLaunch.cpp).
    void loadLaunchServices();
    void resetProtocolChoiceOnFirstRun();
    void importBundledCatalogue();
    void openMainWindow();
    void startCrashReporting();
    void removeDeliveredNotifications();
    void recordVersionChange();

    // The rest of the analytics side of the launch (AppDelegateAnalytics.cpp).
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
    Clock& m_clock;
    ModalAlert m_modalAlert;
    bool m_terminating = false;
};
