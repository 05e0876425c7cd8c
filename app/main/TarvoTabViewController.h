#pragma once

#include "app/shell/PlatformViewController.h"

#include <QStringList>
#include <QTimer>

class QStackedWidget;

// The screen container of the main content: one tab per screen, one shown at a time. Each side-menu
// row names its tab (ViewController::tabIndex); tab 9 is the connecting screen, tab 10 the
// connected screen, tab 11 the dedicated-server screen, tabs 12 and 13 the web page screens (the
// security-tools and feature pages; a menu row shows one by naming its tab).
// Each tab's screen is made from the main storyboard's scene of that tab (tabSceneIdentifiers());
// a scene that no screen has registered yet is an empty page. The screens are the container's
// children, in tab order.
//
// Only the shown screen's view is built with the container's view: the others stand as empty pages
// until they are chosen or until buildRemainingScreens() reaches them, so that the first screen
// comes up without waiting for every other one.
class TarvoTabViewController : public PlatformViewController {
    Q_OBJECT
public:
    static constexpr int connectingTab = 9;
    static constexpr int connectedTab = 10;
    static constexpr int helpTab = 6;
    static constexpr int dedicatedServerTab = 11;
    static constexpr int securityToolsTab = 12;
    static constexpr int featurePageTab = 13;

    // The scene of each tab, in tab order (tab 8 belongs to the refer-a-friend row, an action
    // that shows no screen).
    static const QStringList& tabSceneIdentifiers();

    // An empty container, without tabs.
    explicit TarvoTabViewController(QObject* parent = nullptr);

    // Adds a tab for every scene of tabSceneIdentifiers(); once.
    void loadTabs();

    int tabCount() const { return static_cast<int>(m_tabs.size()); }
    PlatformViewController* tab(int index) const;
    // -1 while the container has no tabs.
    int selectedTabIndex() const { return m_selected; }
    // Shows the tab, building its screen first if needed; an index the container does not have
    // changes nothing. When the keyboard was on the screen that goes, it lands on a named control of
    // the new one (FocusChain::recover).
    void selectTab(int index);
    // Builds the screens not built yet, one per turn of the event loop so that the screen on show is
    // painted in between. Called once the main content is on screen: the screens' own set-up (their
    // observers among it) then runs as it did when they were all built at once.
    void buildRemainingScreens();
    // Every tab's screen is built and stands at its index.
    bool allScreensBuilt() const;

protected:
    QWidget* loadView() override;
    // Runs the update check (UpdateNotice): each time the main content is installed.
    void viewDidLoad() override;

private:
    void addTab(PlatformViewController* screen);
    bool isScreenBuilt(int index) const;
    // Puts the tab's screen in place of its empty page.
    void buildScreen(int index);
    void buildNextScreen();

    QStackedWidget* m_stack = nullptr;
    QList<PlatformViewController*> m_tabs;
    // Per tab: its screen stands in the stack (otherwise an empty page does).
    QList<bool> m_built;
    int m_selected = -1;
    QTimer m_remainingScreens;
};
