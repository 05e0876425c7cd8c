#pragma once

#include "app/shell/PlatformViewController.h"

#include <QStringList>

class QStackedWidget;

// The screen container of the main content: one tab per screen, one shown at a time. Each side-menu
// row names its tab (ViewController::tabIndex); tab 9 is the connecting screen, tab 10 the
// connected screen, tab 11 the dedicated-server screen, tabs 12 and 13 the web page screens (the
// security-tools and feature pages; a menu row shows one by naming its tab).
// Each tab's screen is made from the main storyboard's scene of that tab (tabSceneIdentifiers());
// a scene that no screen has registered yet is an empty page. The screens are the container's
// children, in tab order.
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
    // Shows the tab; an index the container does not have changes nothing.
    void selectTab(int index);

protected:
    QWidget* loadView() override;
    // Runs the update check (UpdateNotice): each time the main content is installed.
    void viewDidLoad() override;

private:
    void addTab(PlatformViewController* screen);

    QStackedWidget* m_stack = nullptr;
    QList<PlatformViewController*> m_tabs;
    int m_selected = -1;
};
