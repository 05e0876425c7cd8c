#include "ViewController.h"

#include "BannerPresentation.h"
#include "CutOffViewController.h"
#include "HoverTracker.h"
#include "MenuCell.h"
#include "SideMenuTable.h"
#include "TarvoTabViewController.h"
#include "WebPageMenu.h"
#include "api/GlobalConfig.h"
#include "api/Misc.h"
#include "api/ReplyValue.h"
#include "api/services/ReferFriendInput.h"
#include "api/services/ReferFriendResponse.h"
#include "api/services/ReferFriendService.h"
#include "app/AppDelegate.h"
#include "app/MainWindowInterface.h"
#include "app/MoodTypes.h"
#include "app/Storyboard.h"
#include "app/cutoff/CutOffManager.h"
#include "app/main/MainContentLog.h"
#include "app/shell/PresentWithAnimatorSegue.h"
#include "app/shell/TransitionAnimator.h"
#include "platform/AccountSession.h"
#include "platform/Bundle.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "ui/FocusChain.h"
#include "ui/ProgressHUD.h"
#include "ui/TRLabel.h"
#include "ui/WebLink.h"
#include "vpn/AppManager.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

namespace {

const QString kLoginNotification = QStringLiteral("Login_View_Controller_Notification");
const QString kLoginScene = QStringLiteral("LoginViewController");
const QString kCheckCutOffNotification = QStringLiteral("CHECK_CUT_OFF");
const QString kReferFriendsTitle = QStringLiteral("Refer Friends");
constexpr qreal kUnavailableAlpha = 0.3;
// The platform's default duration of an animated layout change.
constexpr int kMenuAnimationMs = 250;

QPointer<ViewController>& sharedController() {
    static QPointer<ViewController> controller;
    return controller;
}

// The VPN SDK's status, none without its shared instance.
std::optional<int> vpnStatus() {
    const TunnelManager* sdk = TunnelManager::sharedInstance();
    return sdk ? std::optional<int>(sdk->getCurrentVPNStatus()) : std::nullopt;
}

// The root view of the main content, which lays out the menu over the screens.
class MainContentView : public QWidget {
public:
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (onResize) {
            onResize();
        }
    }
};

// The white bar under the menu, with the menu's right edge line.
class VersionBarView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor(230, 230, 230));
    }
};

} // namespace

ViewController::ViewController(Clock& clock, QObject* parent)
    : BaseViewController(parent)
    , m_clock(clock)
    , m_tabController(new TarvoTabViewController(this)) {
    installScreenSwitch();
    m_menuAnimation.setDuration(kMenuAnimationMs);
    connect(&m_menuAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_menuWidth = value.toInt();
        layoutSubviews();
    });
}

ViewController::~ViewController() {
    // The menu's hover handlers point back here; the table may outlive this controller by a moment
    // and sends a last Leave event as it goes.
    delete m_menuTracker.data();
}

ViewController& ViewController::shared() {
    QPointer<ViewController>& controller = sharedController();
    if (!controller) {
        // Asked for while no main content exists (before the first, or after the last one went):
        // one stand-in answers. It is made once and kept for the life of the program by this
        // pointer, so that a main content made later, which takes the shared place, does not leave
        // it behind unowned.
        static QPointer<ViewController> standIn;
        if (!standIn) {
            standIn = new ViewController();
        }
        controller = standIn;
    }
    return *controller;
}

ViewController* ViewController::instantiateFromStoryboard(Clock& clock) {
    auto* controller = new ViewController(clock);
    sharedController() = controller;
    return controller;
}

void ViewController::installScreenSwitch() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    MainScreenSwitch::setHandler(
        [](ConnectionPhase phase) { ViewController::shared().showConnectionPhase(phase); });
}

bool ViewController::isCurrentMainContent() const {
    // A main content that a newer one has replaced may live on for a moment; it no longer answers.
    return sharedController() == this;
}

MenuCell* ViewController::menuCell(int row) const {
    return m_tableView ? m_tableView->cellAt(row) : nullptr;
}

// The view.

QWidget* ViewController::loadView() {
    auto* view = new MainContentView();
    view->setObjectName(QStringLiteral("mainContentView"));
    view->onResize = [this] { layoutSubviews(); };

    m_containerView = new QWidget(view);
    m_containerView->setObjectName(QStringLiteral("containerView"));
    auto* containerLayout = new QVBoxLayout(m_containerView);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    // The embedded screen container, with a screen on each tab.
    auto* tabs = new TarvoTabViewController();
    tabs->loadTabs();
    addChildViewController(tabs);
    if (m_tabController) {
        m_tabController->deleteLater();
    }
    m_tabController = tabs;
    containerLayout->addWidget(tabs->view());

    m_tableView = new SideMenuTable(view);
    m_tableView->setShouldSelectRow([this](int row) { return canSelectMenuRow(row); });
    connect(m_tableView, &SideMenuTable::selectionDidChange, this, &ViewController::menuSelectionDidChange);
    // A keyboard user on a row sees the titles, as a pointer over the menu does.
    connect(m_tableView, &SideMenuTable::keyboardOnRowChanged, this, [this] { followMenuUse(); });

    m_versionBarView = new VersionBarView(view);
    m_versionBarView->setObjectName(QStringLiteral("versionBarView"));
    auto* barLayout = new QVBoxLayout(m_versionBarView);
    barLayout->setContentsMargins(4, 2, 4, 2);
    m_versionLabel = new TRLabel(m_versionBarView);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setAlignment(Qt::AlignCenter);
    m_versionLabel->setWordWrap(true);
    m_versionLabel->setStyleSheet(QStringLiteral("color: rgb(140,140,140); font-size: 10px;"));
    barLayout->addWidget(m_versionLabel);
    return view;
}

void ViewController::viewDidLoad() {
    sharedController() = this;
    QWidget* root = view();
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    root->setAutoFillBackground(true);
    m_service.loadService(ServiceId::ReferFriend);
    // The version bar paints itself white.
    reloadMenu();
    addObservers();
    // The launch's dial is for the account signed in now: a sign-out meanwhile ends it.
    const AccountSession::Ref session = AccountSession::current();
    m_clock.after(autoConnectDelayMs, nullptr, [session] {
        if (session->isCurrent()) {
            ViewController::autoConnectIfNeeded();
        }
    });
    if (m_versionLabel) {
        const QString version =
            Bundle::main().infoString(QStringLiteral("CFBundleShortVersionString")).value_or(QString());
        m_versionLabel->setText(QStringLiteral("Version: ") + version);
        m_versionLabel->setAccessibleName(m_versionLabel->text());
    }
    NotificationCenter::defaultCenter().addObserver(this, kCheckCutOffNotification,
                                                    [this](const Notification&) {
                                                        if (isCurrentMainContent()) {
                                                            showCutOffBanner(new CutOffViewController());
                                                        }
                                                    });
    checkCutOffBanner();
}

void ViewController::viewWillAppear() {
    setMenuEnabled(true);
    if (m_displayingFirstTime) {
        m_displayingFirstTime = false;
        chooseStartRow();
    }
}

void ViewController::viewDidAppear() {
    // The launch benchmark times the start-up up to this line.
    qCDebug(lcMainContent) << "main content shown";
    // A new main content (after the splash, after a sign-in): the keyboard had its place on what
    // went with the old one, so it starts on the first control of this one.
    FocusChain::recover(view());
    checkConnectedAtAppearance();
    if (m_tabController) {
        m_tabController->buildRemainingScreens();
    }
}

void ViewController::layoutSubviews() {
    if (!isViewLoaded()) {
        return;
    }
    const QWidget* root = view();
    const int width = root->width();
    const int height = root->height();
    if (m_containerView) {
        m_containerView->setGeometry(m_collapsedMenuWidth, 0, qMax(0, width - m_collapsedMenuWidth), height);
    }
    // The menu lies over the screens (it was made after them), so that it can widen without moving
    // them; a banner laid over the content later covers both.
    if (m_tableView) {
        m_tableView->setGeometry(m_menuLeadingOffset, m_menuTopOffset, m_menuWidth,
                                 qMax(0, height - m_menuTopOffset - versionBarHeight));
    }
    if (m_versionBarView) {
        m_versionBarView->setGeometry(0, height - versionBarHeight, m_menuLeadingOffset + m_menuWidth,
                                      versionBarHeight);
    }
}

// The menu.

void ViewController::setMenuEnabled(bool enabled) {
    sharedController() = this;
    m_menuEnabled = enabled;
    reloadMenuTable();
    if (!m_tableView) {
        return;
    }
    // A locked menu is no stop of the keyboard: its rows refuse every choice.
    m_tableView->setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    delete m_menuTracker.data();
    // The new area reports no entering for a pointer that is over the menu already.
    m_pointerInMenu = enabled && m_tableView->underMouse();
    if (enabled) {
        m_menuTracker = new HoverTracker(
            m_tableView,
            [this](QWidget*) {
                m_pointerInMenu = true;
                followMenuUse();
            },
            [this](QWidget*) {
                m_pointerInMenu = false;
                followMenuUse();
            });
    }
}

void ViewController::followMenuUse() {
    const bool keyboardOnRow = m_menuEnabled && m_tableView && m_tableView->isKeyboardOnRow();
    if (m_pointerInMenu || keyboardOnRow) {
        animateMenu(m_expandedMenuWidth, m_menuLeadingOffset, m_menuTopOffset);
    } else if (m_targetMenuWidth != m_collapsedMenuWidth) {
        animateMenu(m_collapsedMenuWidth, m_menuLeadingOffset, m_menuTopOffset);
    }
}

void ViewController::reloadMenu() {
    loadMenuItems();
    // The newer menu's widths; the negative offsets that made up for a padded table style are not
    // needed here, the table has no such padding.
    m_expandedMenuWidth = 195;
    m_collapsedMenuWidth = 70;
    m_menuLeadingOffset = 0;
    m_menuTopOffset = 0;
    animateMenu(m_collapsedMenuWidth, m_menuLeadingOffset, m_menuTopOffset);
}

void ViewController::loadMenuItems() {
    const auto path = Bundle::main().pathForResource(QStringLiteral("MenuItems"), QStringLiteral("plist"));
    const auto root = path ? PropertyList::fromFile(*path) : std::nullopt;
    if (!root || root->typeId() != QMetaType::QVariantList) {
        qCDebug(lcMainContent).noquote()
            << "ViewController:"
            << QStringLiteral("MenuItems.plist is missing or is not a list; the menu stays as it was");
        return;
    }
    QList<QVariantMap> items;
    for (const QVariant& row : root->toList()) {
        if (row.typeId() != QMetaType::QVariantMap) {
            qCDebug(lcMainContent).noquote()
                << "ViewController:"
                << QStringLiteral(
                       "MenuItems.plist holds a row that is not a dictionary; the menu stays as it was");
            return;
        }
        items.append(row.toMap());
    }
    const bool referralOffered = DefaultsKeys::clientId.isStored() && GlobalConfig::iIsReferralEnabled();
    if (!referralOffered) {
        for (qsizetype index = items.size() - 1; index >= 0; --index) {
            if (items.at(index).value(QStringLiteral("title")).toString() == kReferFriendsTitle) {
                items.removeAt(index);
                break;
            }
        }
    }
    m_menuItems = items;
    reloadMenuTable();
}

void ViewController::reloadMenuTable() {
    if (m_tableView) {
        m_tableView->reloadData(static_cast<int>(m_menuItems.size()),
                                [this](int row) { return makeMenuCell(row); });
    }
}

std::optional<int> ViewController::connectedIndex(int row) const {
    if (row < 0 || row >= m_menuItems.size()) {
        return std::nullopt;
    }
    const QVariant value = m_menuItems.at(row).value(QStringLiteral("connectedIndex"));
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int) {
        return std::nullopt;
    }
    return static_cast<int>(value.toLongLong());
}

int ViewController::tabIndex(int row) const {
    if (row < 0 || row >= m_menuItems.size()) {
        return -1;
    }
    return menuRowTab(m_menuItems.at(row), row);
}

int ViewController::rowForTab(int tab) const {
    for (int row = 0; row < m_menuItems.size(); ++row) {
        if (tabIndex(row) == tab && !isReferFriendRow(row)) {
            return row;
        }
    }
    return -1;
}

bool ViewController::isReferFriendRow(int row) const {
    return connectedIndex(row) == referFriendIndex;
}

bool ViewController::couldSelectAfterConnect(int row) const {
    if (row < 0 || row >= m_menuItems.size()) {
        return false;
    }
    const QVariant value = m_menuItems.at(row).value(QStringLiteral("couldSelectAfterConnect"));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

MenuCell* ViewController::makeMenuCell(int row) {
    if (row < 0 || row >= m_menuItems.size()) {
        return nullptr;
    }
    const QVariantMap& item = m_menuItems.at(row);
    auto* cell = new MenuCell();
    cell->setTitle(item.value(QStringLiteral("title")).toString());

    if (!m_menuEnabled) {
        cell->setToolTip(QString());
        cell->removeTrackingAreas();
        cell->setAlphaValue(kUnavailableAlpha);
    } else if (!m_connected || couldSelectAfterConnect(row) ||
               row == DefaultsKeys::connectedFromIndex.coerced()) {
        cell->setAlphaValue(1.0);
    } else {
        cell->setToolTip(QStringLiteral("Please disconnect first"));
        cell->setAlphaValue(kUnavailableAlpha);
        cell->addTrackingArea();
    }
    if (m_menuEnabled && !cell->hasTrackingArea()) {
        cell->addTrackingArea();
    }
    cell->setAccessibleDescription(cell->toolTip());

    const bool selected = row == m_lastSelectedMenuItemIndex;
    cell->setImageName(
        item.value(selected ? QStringLiteral("selectedImageName") : QStringLiteral("imageName")).toString());
    cell->setTitleColor(selected ? m_menuTitleSelectedColor : m_menuTitleColor);
    cell->setSelectionBarColor(m_menuTitleSelectedColor);
    if (selected) {
        cell->coverRowWithSelectionBar();
    } else {
        cell->setSelectionBarHidden(true);
    }
    return cell;
}

bool ViewController::canSelectMenuRow(int row) const {
    if (!m_menuEnabled || !m_connected) {
        return m_menuEnabled;
    }
    return couldSelectAfterConnect(row) || row == DefaultsKeys::connectedFromIndex.coerced();
}

void ViewController::menuSelectionDidChange(int row) {
    if (row == -1) {
        return;
    }
    if (isReferFriendRow(row)) {
        // An action: the row is neither restyled nor remembered.
        selectMenuItem(row);
        return;
    }
    const int width = m_tableView ? m_tableView->viewport()->width() : 0;
    if (MenuCell* cell = menuCell(row)) {
        cell->setImageName(m_menuItems.value(row).value(QStringLiteral("selectedImageName")).toString());
        cell->setTitleColor(m_menuTitleSelectedColor);
        cell->setSelectionBarHidden(false);
        cell->setSelectionBarColor(m_menuTitleSelectedColor);
        cell->animateSelectionBar(QRect(0, 0, width, MenuCell::rowHeight));
    }
    if (row == m_lastSelectedMenuItemIndex) {
        return;
    }
    if (MenuCell* previous = menuCell(m_lastSelectedMenuItemIndex)) {
        previous->setImageName(
            m_menuItems.value(m_lastSelectedMenuItemIndex).value(QStringLiteral("imageName")).toString());
        previous->setTitleColor(m_menuTitleColor);
        previous->setSelectionBarHidden(true);
        previous->animateSelectionBar(QRect(width / 2, 0, 0, MenuCell::rowHeight));
    }
    m_lastSelectedMenuItemIndex = row;
    selectMenuItem(row);
}

void ViewController::selectMenuItem(int row) {
    const std::optional<int> status = vpnStatus();
    const std::optional<int> tabWhileConnected = connectedIndex(row);
    if (tabWhileConnected == referFriendIndex) {
        referFriend();
        return;
    }
    if (!status) {
        return;
    }
    if (*status >= TunnelStatus::Idle && *status <= TunnelStatus::Connecting) {
        if (m_tabController) {
            m_tabController->selectTab(tabIndex(row));
        }
        if (m_tableView) {
            m_tableView->selectRowIndex(row);
        }
    } else if (*status == TunnelStatus::Connected && tabWhileConnected && m_tabController) {
        m_tabController->selectTab(*tabWhileConnected);
    }
}

void ViewController::openHelp() {
    // The row of the help screen, the container's seventh tab.
    const int row = rowForTab(TarvoTabViewController::helpTab);
    if (m_tableView && row >= 0) {
        m_tableView->selectRowIndex(row);
    }
}

void ViewController::animateMenu(int width, int leading, int top) {
    m_menuLeadingOffset = leading;
    m_menuTopOffset = top;
    m_targetMenuWidth = width;
    m_menuAnimation.stop();
    if (!isViewLoaded() || !view()->isVisible()) {
        m_menuWidth = width;
        layoutSubviews();
        return;
    }
    m_menuAnimation.setStartValue(m_menuWidth);
    m_menuAnimation.setEndValue(width);
    m_menuAnimation.start();
}

// Observers and what they show.

void ViewController::addObservers() {
    NotificationCenter::defaultCenter().addObserver(this, kLoginNotification, [this](const Notification&) {
        if (isCurrentMainContent()) {
            showLogin();
        }
    });
    // The refer-a-friend request was the signed-out account's: its reply is dropped unanswered, so
    // its overlay comes down when the account's session ends, and a token that comes later sends
    // nothing (the same end as the account and help screens' requests).
    AccountSession::onEnd(this, [this] { endReferFriend(); });
}

void ViewController::showLogin() {
    if (!presentedViewControllers().isEmpty()) {
        return;
    }
    if (!Storyboard::main().hasController(kLoginScene)) {
        return; // no sign-in screen in this build
    }
    performSegue(kLoginScene, this);
}

void ViewController::prepareForSegue(StoryboardSegue* segue, QObject* sender) {
    BaseViewController::prepareForSegue(segue, sender);
    if (segue->identifier() != kLoginScene) {
        return;
    }
    m_loginViewController = segue->destinationController();
    // Made for this opening: what it holds goes when it closes, not at the next sign-in's request.
    connect(m_loginViewController, &PlatformViewController::presentationDidEnd, m_loginViewController,
            &QObject::deleteLater);
    if (auto* animated = qobject_cast<PresentWithAnimatorSegue*>(segue)) {
        if (auto* animator = dynamic_cast<TransitionAnimator*>(animated->animator.get())) {
            animator->removeFromView = true;
        }
    }
}

void ViewController::showCutOffBanner(CutOffViewController* banner) {
    if (!BannerPresentation::showBanner(banner)) {
        delete banner;
    }
}

void ViewController::checkCutOffBanner() {
    const auto preCutOff = CutOffManager::shared().preCutOffDate();
    if (preCutOff && *preCutOff < QDateTime::currentDateTime()) {
        NotificationCenter::defaultCenter().post(kCheckCutOffNotification);
    }
}

// The connection phases.

void ViewController::showConnectionPhase(ConnectionPhase phase) {
    switch (phase) {
    case ConnectionPhase::Connecting:
        DefaultsKeys::connectedFromIndex.set(m_lastSelectedMenuItemIndex);
        m_connected = false;
        setMenuEnabled(false);
        if (m_tabController) {
            m_tabController->selectTab(TarvoTabViewController::connectingTab);
        }
        break;
    case ConnectionPhase::Connected:
        m_connected = true;
        setMenuEnabled(true);
        if (m_tabController) {
            m_tabController->selectTab(TarvoTabViewController::connectedTab);
        }
        setVPNConnected(true);
        break;
    case ConnectionPhase::MenuLocked:
        m_connected = false;
        setMenuEnabled(false);
        break;
    case ConnectionPhase::Idle:
        DefaultsKeys::connectedFromIndex.set(-1);
        m_connected = false;
        setMenuEnabled(true);
        selectMenuItem(m_lastSelectedMenuItemIndex);
        setVPNConnected(false);
        break;
    }
}

void ViewController::chooseStartRow() {
    if (!m_tableView) {
        return;
    }
    const qint64 stored = DefaultsKeys::connectedFromIndex.coerced();
    int row = 0;
    if (stored != -1) {
        // A row the menu no longer has (or the refer-a-friend action) starts on the first row.
        const bool usable = stored >= 0 && stored < m_menuItems.size() && !isReferFriendRow(int(stored));
        row = usable ? int(stored) : 0;
    } else if (const auto moodText = DefaultsKeys::selectedMoodType.value()) {
        const auto mood = moodTypeFromRawValue(*moodText);
        // The purpose rows show the purpose tabs, in the order of the purposes.
        const int purposeTab = int(allMoodTypes().indexOf(mood.value_or(MoodTypes::MoodSmartConnect)));
        row = qMax(0, rowForTab(purposeTab));
        if (mood) {
            static const QString purposes[] = {
                QStringLiteral("Smart Connect"), QStringLiteral("Secure Downloading"),
                QStringLiteral("Start Streaming"), QStringLiteral("Start Unblocking")};
            AppManager::shared().selectedPurpose = purposes[purposeTab];
        }
    }
    m_tableView->selectRowIndex(row);
}

void ViewController::checkConnectedAtAppearance() {
    if (vpnStatus() == TunnelStatus::Connected) {
        showConnectionPhase(ConnectionPhase::Connected);
    }
}

void ViewController::autoConnectIfNeeded() {
    const DefaultsKeys::BoolKey& key = DefaultsKeys::autoConnectAtLaunchCheck;
    if (!key.isStored()) {
        return;
    }
    // Only an idle SDK dials: a dial in progress (or a connection) is left alone.
    if (key.isTrue() && vpnStatus() == TunnelStatus::Idle) {
        AppManager::shared().connectWithLastSelection();
    }
}

// Refer a friend.

void ViewController::referFriend() {
    showHUD();
    ReferFriendInput input;
    if (const std::optional<qint64> clientId = DefaultsKeys::clientId.value()) {
        input.clientId = *clientId;
    }
    input.deviceType = QStringLiteral("mac");
    input.dateTime = Misc::currentDateTime();
    input.locale = QStringLiteral("en");
    input.signature = Misc::requestSignature(*input.dateTime);

    const quint64 attempt = ++m_referFriendAttempt;
    // The input carries the account signed in now, also when the token comes after a sign-out.
    const AccountSession::Ref session = AccountSession::current();
    m_waitingForAccessToken = true;
    // The gate reports no failed token request: the overlay does not wait for it for ever.
    m_clock.after(m_referFriendTokenWaitMs, this, [this, attempt] {
        if (attempt == m_referFriendAttempt && m_waitingForAccessToken) {
            m_waitingForAccessToken = false;
            qCDebug(lcMainContent).noquote()
                << "ViewController:"
                << QStringLiteral("no access token for the refer-a-friend request; given up");
            endReferFriend();
        }
    });

    const QPointer<ViewController> self(this);
    auto request = [self, attempt, input, session] {
        if (!self || attempt != self->m_referFriendAttempt || !self->m_waitingForAccessToken) {
            return; // given up, or a newer request runs
        }
        self->m_waitingForAccessToken = false;
        const std::shared_ptr<ReferFriendService> service = self->m_service.referFriendService;
        if (!service) {
            self->endReferFriend();
            return;
        }
        service->getReferFriendContent(
            input, session,
            [self](const std::shared_ptr<ReferFriendResponse>& reply) {
                if (self) {
                    self->handleReferFriendReply(reply);
                }
            },
            [self](const ApiError&) {
                if (self) {
                    self->endReferFriend();
                }
            });
    };
    if (m_accessTokenGate) {
        m_accessTokenGate(std::move(request));
    } else if (AppDelegate* delegate = AppDelegate::shared()) {
        delegate->createAccessToken(std::move(request));
    }
}

void ViewController::endReferFriend() {
    m_waitingForAccessToken = false;
    ++m_referFriendAttempt;
    hideHUD();
}

void ViewController::handleReferFriendReply(const std::shared_ptr<ReferFriendResponse>& reply) {
    endReferFriend();
    const std::optional<qint64> code =
        reply ? ReplyValue::integer(reply->header.value(QStringLiteral("code"))) : std::nullopt;
    if (code == 0 && reply->inviteURL && WebLink::open(reply->inviteURL->rawString())) {
        return;
    }
    showReferFriendError();
}

void ViewController::showReferFriendError() {
    AppDelegate* delegate = AppDelegate::shared();
    if (MainWindowInterface* windowController = delegate ? delegate->tarvoWindowController() : nullptr) {
        windowController->showCustomAlert(
            QStringLiteral("Error"), QStringLiteral("Something went wrong."),
            {{QStringLiteral("primary_button"), true}, {QStringLiteral("secondary_button"), false}},
            [](int) {});
    }
}

void ViewController::hideHUD() {
    if (ProgressHUD* hud = HUD()) {
        hud->hide(true);
    }
}
