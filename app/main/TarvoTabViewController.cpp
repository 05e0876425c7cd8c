/*
 * Each tab has a controller in m_tabs, a flag in m_built and a page in m_stack, all at the same
 * index. A page starts as an empty widget when its tab was added before the view existed, and
 * buildScreen() swaps in the controller's view. That happens from loadView() for the selected tab,
 * from selectTab() on demand, and from a timer for the remainder. Tabs may be loaded and selected
 * before the view exists, since m_selected is remembered until loadView() reads it.
 */
#include "TarvoTabViewController.h"

#include "app/Storyboard.h"
#include "app/UpdateNotice.h"
#include "ui/FocusChain.h"

#include <QPalette>
#include <QStackedWidget>

const QStringList& TarvoTabViewController::tabSceneIdentifiers() {
    static const QStringList identifiers{
        QStringLiteral("QuickViewController"),          // 0 Smart Connect
        QStringLiteral("TorrentViewController"),        // 1 Secure Download
        QStringLiteral("StreamingViewController"),      // 2 Streaming
        QStringLiteral("UnblockViewController"),        // 3 Unblocking
        QStringLiteral("LocationViewContoller"),        // 4 Locations
        QStringLiteral("SettingViewController"),        // 5 Settings
        QStringLiteral("HelpViewController"),           // 6 Help
        QStringLiteral("AccountViewController"),        // 7 Account
        QStringLiteral("ReferFriendPage"),              // 8 Refer Friends (an action, never shown)
        QStringLiteral("ConnectingViewController"),     // 9
        QStringLiteral("ConnectedViewController"),      // 10
        QStringLiteral("DedicatedIPController"),        // 11 Dedicated IP
        QStringLiteral("SecurityViewController"),       // 12 the security-tools page
        QStringLiteral("LookoutFeatureViewController"), // 13 the partner security feature page
    };
    return identifiers;
}

TarvoTabViewController::TarvoTabViewController(QObject* parent)
    : PlatformViewController(parent) {
    // A zero interval fires once per pass of the event loop, after pending events; the timer
    // repeats until buildNextScreen() finds nothing left.
    m_remainingScreens.setInterval(0);
    connect(&m_remainingScreens, &QTimer::timeout, this, &TarvoTabViewController::buildNextScreen);
}

QWidget* TarvoTabViewController::loadView() {
    m_stack = new QStackedWidget();
    m_stack->setObjectName(QStringLiteral("tabContainer"));
    QPalette palette = m_stack->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_stack->setPalette(palette);
    m_stack->setAutoFillBackground(true);
    for (qsizetype index = 0; index < m_tabs.size(); ++index) {
        m_stack->addWidget(new QWidget());
    }
    if (m_selected >= 0) {
        buildScreen(m_selected);
        // Needed even for tab 0: its screen goes in at 0 and pushes the current empty page to 1,
        // whose removal makes the former page 1 current.
        m_stack->setCurrentIndex(m_selected);
    }
    return m_stack;
}

void TarvoTabViewController::viewDidLoad() {
    UpdateNotice().check();
}

void TarvoTabViewController::loadTabs() {
    if (!m_tabs.isEmpty()) {
        return;
    }
    for (const QString& identifier : tabSceneIdentifiers()) {
        auto* screen = Storyboard::main().instantiate<PlatformViewController>(identifier);
        if (!screen) {
            // A screen that has not been built yet: an empty page in its place.
            screen = new PlatformViewController();
            screen->setTitle(identifier);
            screen->view()->setObjectName(identifier);
        }
        addTab(screen);
    }
}

void TarvoTabViewController::addTab(PlatformViewController* screen) {
    addChildViewController(screen);
    m_tabs.append(screen);
    // With a stack the view is added just below, so the tab counts as built; without one,
    // loadView() will give it an empty page.
    m_built.append(m_stack != nullptr);
    if (m_stack) {
        m_stack->addWidget(screen->view());
    }
    if (m_selected < 0) {
        m_selected = 0;
    }
}

PlatformViewController* TarvoTabViewController::tab(int index) const {
    return index >= 0 && index < m_tabs.size() ? m_tabs.at(index) : nullptr;
}

void TarvoTabViewController::selectTab(int index) {
    if (index < 0 || index >= m_tabs.size()) {
        return;
    }
    m_selected = index;
    if (m_stack) {
        // Read before the build and the switch, as hiding the old page moves the focus.
        QWidget* focused = m_stack->window()->focusWidget();
        const bool keyboardOnScreens = focused && m_stack->isAncestorOf(focused);
        buildScreen(index);
        m_stack->setCurrentIndex(index);
        if (keyboardOnScreens) {
            // The keyboard was on the screen that went: the stack put it on the new screen's first
            // widget that takes Tab, which may be a container a screen reader can tell nothing of.
            FocusChain::recover(m_stack);
        }
    }
}

bool TarvoTabViewController::isScreenBuilt(int index) const {
    return m_built.value(index, false);
}

void TarvoTabViewController::buildScreen(int index) {
    if (isScreenBuilt(index)) {
        return;
    }
    QWidget* emptyPage = m_stack->widget(index);
    // Inserting before removing keeps the index right: for tab 3 of 14 the empty page moves to 4,
    // and its removal brings the later pages back to their places.
    m_stack->insertWidget(index, m_tabs.at(index)->view());
    m_stack->removeWidget(emptyPage);
    // removeWidget() only takes the page out of the stack and leaves it alive.
    delete emptyPage;
    m_built[index] = true;
}

void TarvoTabViewController::buildRemainingScreens() {
    if (m_stack && !allScreensBuilt()) {
        m_remainingScreens.start();
    }
}

bool TarvoTabViewController::allScreensBuilt() const {
    // False before the view is loaded, whatever the flags say.
    return m_stack && !m_built.contains(false);
}

void TarvoTabViewController::buildNextScreen() {
    // The lowest unbuilt tab comes next; one the user opened meanwhile is already marked and
    // passed over.
    const int next = int(m_built.indexOf(false));
    if (next < 0) {
        m_remainingScreens.stop();
        return;
    }
    buildScreen(next);
}
