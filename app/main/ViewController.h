#pragma once

#include "HoverTracker.h"
#include "SideMenuTable.h"
#include "TarvoTabViewController.h"
#include "api/Service.h"
#include "app/shell/BaseViewController.h"
#include "platform/Clock.h"
#include "ui/TRLabel.h"
#include "vpn/ConnectionPhase.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class CutOffViewController;
class MenuCell;
class ReferFriendResponse;

// The main window's content once the splash is gone: a side menu on the left whose rows come from
// the bundle resource "MenuItems.plist", and the screen container on the right. Choosing a row
// shows its screen; the connection phases (switchMainScreen) show the connecting and connected
// screens and lock or restrict the menu. The menu is narrow and shows icons; while the pointer is
// over it, or the keyboard on one of its rows, it widens over the screens to show the titles.
//
// It also chooses the row to start on, jumps to the connected screen when the VPN is already up,
// connects at launch when the user asked for it, shows the sign-in screen when a screen asks for
// it, lays the product cut-off banner over the window and runs the menu's refer-a-friend action.
//
// One main content at a time is the shared one (shared()), on which switchMainScreen acts. Main
// thread only.
class ViewController : public BaseViewController {
    Q_OBJECT
public:
    // The menu row whose "connectedIndex" holds this value is the refer-a-friend action, wherever
    // it stands.
    static constexpr int referFriendIndex = 8;
    static constexpr int autoConnectDelayMs = 1000;
    static constexpr int versionBarHeight = 40;
    // How long the refer-a-friend overlay waits for an access token before it gives up (the
    // access-token gate does not report a failed token request).
    static constexpr int defaultReferFriendTokenWaitMs = 30'000;

    // A controller without its view; the screens come with the view. clock: runs the delays (the
    // automatic connect, the refer-a-friend token wait).
    explicit ViewController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~ViewController() override;

    // The main content that switchMainScreen acts on: the one made by the storyboard, whose view
    // loaded last, or whose menu was locked or unlocked last. On first use with none, a plain one.
    static ViewController& shared();
    // The storyboard's scene "ViewController": a new controller that becomes the shared one.
    static ViewController* instantiateFromStoryboard(Clock& clock = Clock::system());
    // Makes the shared main content show the screens of every switchMainScreen (once).
    static void installScreenSwitch();

    QColor menuTitleColor() const { return m_menuTitleColor; }
    QColor menuTitleSelectedColor() const { return m_menuTitleSelectedColor; }
    int lastSelectedMenuItemIndex() const { return m_lastSelectedMenuItemIndex; }
    TarvoTabViewController* tabController() const { return m_tabController; }
    const QList<QVariantMap>& menuItems() const { return m_menuItems; }
    bool displayingFirstTime() const { return m_displayingFirstTime; }
    // The window shows a connection.
    bool connected() const { return m_connected; }
    void setConnected(bool connected) { m_connected = connected; }

    bool menuEnabled() const { return m_menuEnabled; }
    // Makes this controller the shared one, stores the value, makes every menu row anew and adds
    // (true) or removes (false) the menu's tracking area, which widens the menu under the pointer.
    virtual void setMenuEnabled(bool enabled);

    // The view's parts; none before the view is loaded.
    SideMenuTable* tableView() const { return m_tableView; }
    QWidget* containerView() const { return m_containerView; }
    QWidget* versionBarView() const { return m_versionBarView; }
    TRLabel* versionLabel() const { return m_versionLabel; }
    MenuCell* menuCell(int row) const;

    // The menu's width while the pointer is over it and otherwise, and its offsets.
    int expandedMenuWidth() const { return m_expandedMenuWidth; }
    int collapsedMenuWidth() const { return m_collapsedMenuWidth; }
    int menuLeadingOffset() const { return m_menuLeadingOffset; }
    int menuTopOffset() const { return m_menuTopOffset; }
    // The menu's width now, and the width it is animating to.
    int menuWidth() const { return m_menuWidth; }
    int targetMenuWidth() const { return m_targetMenuWidth; }
    bool hasMenuTrackingArea() const { return m_menuTracker != nullptr; }

    // The refer-a-friend action: asks the back end for the invite link and opens it in the browser.
    virtual void referFriend();
    // Shows the help screen (the row of the help tab) through the menu.
    Q_INVOKABLE virtual void openHelp();
    // Observes "Login_View_Controller_Notification".
    virtual void addObservers();
    // The menu's selection changed to the row (-1: none).
    virtual void menuSelectionDidChange(int row);
    // Shows the row's screen: its own tab while not connected, the tab of its "connectedIndex"
    // while connected; the refer-a-friend row runs its action instead.
    Q_INVOKABLE virtual void selectMenuItem(int row);
    // Reads the menu rows again and collapses the menu.
    Q_INVOKABLE virtual void reloadMenu();
    // Reads "MenuItems.plist" (unreadable: the rows stay as they were) and leaves out "Refer
    // Friends" unless a signed-in user has referral enabled.
    virtual void loadMenuItems();

    // May the user choose the row now?
    bool canSelectMenuRow(int row) const;

    // The side menu's one map from rows to tabs: each row of "MenuItems.plist" names under
    // "tabIndex" the tab it shows while the VPN is not connected (a row without one shows the tab of
    // its own position), so a row that is left out shifts no other row's screen. -1 for a row the
    // menu does not have.
    int tabIndex(int row) const;
    // The first row that shows the tab (the refer-a-friend action never does); -1 with none.
    int rowForTab(int tab) const;
    // The row is the refer-a-friend action ("connectedIndex" 8).
    bool isReferFriendRow(int row) const;

    // The steps of a connection phase on this controller (switchMainScreen calls them on the
    // shared one).
    void showConnectionPhase(ConnectionPhase phase);

    // The automatic connect at launch: with "setting_autoconnect_launch_check" true and the VPN SDK
    // idle (status 0), the last selection is dialled again.
    static void autoConnectIfNeeded();
    // Posts "CHECK_CUT_OFF" when the pre cut-off date is stored and has passed.
    void checkCutOffBanner();
    // Presents the sign-in screen (the segue and scene "LoginViewController") unless something is
    // presented: it slides in over the main content, which is lifted out while it is shown. Each
    // opening makes the screen anew, and it is deleted once its dismissal has run.
    void showLogin();
    // The sign-in screen on show or sliding away (none before the first request, nor once it has
    // gone).
    PlatformViewController* loginViewController() const { return m_loginViewController; }
    // Lays the banner over the main window's topmost controller; without a main window the banner
    // is let go.
    void showCutOffBanner(CutOffViewController* banner);

    // Ends the refer-a-friend request, if one runs: its overlay comes down and nothing more is sent
    // for it.
    void endReferFriend();
    // The refer-a-friend reply: opens "invite_url" when the reply's code is 0 and the link is a web
    // address; otherwise the "Error" sheet "Something went wrong.".
    void handleReferFriendReply(const std::shared_ptr<ReferFriendResponse>& reply);

    // The access-token gate of the refer-a-friend request: runs its continuation once a usable
    // token is held. Default: the application delegate's gate.
    using AccessTokenGate = std::function<void(std::function<void()> continuation)>;
    void setAccessTokenGate(AccessTokenGate gate) { m_accessTokenGate = std::move(gate); }
    void setReferFriendTokenWaitMs(int milliseconds) { m_referFriendTokenWaitMs = milliseconds; }

    Service& service() { return m_service; }

protected:
    QWidget* loadView() override;
    void prepareForSegue(StoryboardSegue* segue, QObject* sender) override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

private:
    bool isCurrentMainContent() const;
    MenuCell* makeMenuCell(int row);
    void reloadMenuTable();
    void animateMenu(int width, int leading, int top);
    // Widens the menu while the pointer is over it or the keyboard on one of its rows, and
    // collapses it otherwise.
    void followMenuUse();
    void layoutSubviews();
    void chooseStartRow();
    void checkConnectedAtAppearance();
    void hideHUD();
    void showReferFriendError();

    // The row's values; absent or of another type: none / false.
    std::optional<int> connectedIndex(int row) const;
    bool couldSelectAfterConnect(int row) const;

    Clock& m_clock;
    Service m_service;
    QColor m_menuTitleColor{160, 160, 160};
    QColor m_menuTitleSelectedColor{33, 167, 244};
    int m_lastSelectedMenuItemIndex = 0;
    QPointer<TarvoTabViewController> m_tabController;
    QList<QVariantMap> m_menuItems;
    bool m_displayingFirstTime = true;
    bool m_connected = false;
    bool m_menuEnabled = false;

    QPointer<SideMenuTable> m_tableView;
    QPointer<QWidget> m_containerView;
    QPointer<QWidget> m_versionBarView;
    QPointer<TRLabel> m_versionLabel;
    QPointer<HoverTracker> m_menuTracker;
    bool m_pointerInMenu = false;

    int m_expandedMenuWidth = 195;
    int m_collapsedMenuWidth = 70;
    int m_menuLeadingOffset = 0;
    int m_menuTopOffset = 0;
    int m_menuWidth = 70;
    int m_targetMenuWidth = 70;
    QVariantAnimation m_menuAnimation;

    QPointer<PlatformViewController> m_loginViewController;

    AccessTokenGate m_accessTokenGate;
    int m_referFriendTokenWaitMs = defaultReferFriendTokenWaitMs;
    quint64 m_referFriendAttempt = 0;
    bool m_waitingForAccessToken = false;
};
