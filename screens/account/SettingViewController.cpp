/*
 * Builds the settings screen and keeps its controls in step with the stored user defaults.
 * loadView makes the pages, viewDidLoad fetches the purposes and protocol rows, and each
 * appearance shows the stored values again. Switches are stored as they are clicked. A protocol
 * choice goes to one of two key families; m_isDefaultProtocolActivated tells isAutomaticProtocol
 * and applyProtocol which, so callers set that flag before applyProtocol. The protocol lookups
 * search m_protocols and find nothing until viewDidLoad has filled it.
 */
#include "SettingViewController.h"

#include "AccountLog.h"
#include "api/OutsideTextKeys.h"
#include "app/AppDelegate.h"
#include "app/LoginItemSwitch.h"
#include "app/MainWindowInterface.h"
#include "app/MoodTypes.h"
#include "app/ScreenHelpers.h"
#include "platform/Bundle.h"
#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/entities/Protocols.h"
#include "ui/OutsideTextItem.h"
#include "ui/PopUpList.h"
#include "ui/SegmentedControl.h"
#include "ui/TRLabel.h"
#include "vpn/AppManager.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// Shown to the user, but also a marker: applyProtocol and showSelectedProtocol compare a
// description with this exact text to decide whether the name "Automatic" is stored instead of the
// row's own name. A caller that means the automatic choice has to pass this constant unchanged.
const QString SettingViewController::automaticDescription =
    QStringLiteral("Tarvo will automatically select the protocol most suitable for your connection.");

namespace {

const QString kAutomatic = QStringLiteral("Automatic");
const QString kRedialKey = DefaultsKeys::redialCheck.name();
const QString kLaunchKey = DefaultsKeys::launchAtStartupCheck.name();
const QString kAutoConnectKey = DefaultsKeys::autoConnectAtLaunchCheck.name();
const QString kDisconnectKey = DefaultsKeys::disconnectOnQuitCheck.name();
const QString kMoodKey = DefaultsKeys::selectedMoodType.name();
// The family's name key: the protocol's name as the catalogue gives it, or our "Automatic".
const DefaultsKeys::OutsideTextKey& familyName(bool defaultFamily) {
    return defaultFamily ? DefaultsKeys::defaultProtocol : DefaultsKeys::selectedProtocol;
}

OutsideText automaticName() {
    return OutsideText::composed(kAutomatic, {}, OutsideText::Kind::Name);
}

// Exact and case-sensitive, unlike namesAutomatic below: "Automatic" passes both, "automatic"
// passes only the other one. A missing name is not automatic here.
bool isAutomatic(const std::optional<OutsideText>& protocolName) {
    return protocolName && protocolName->rawString() == kAutomatic;
}

// A stored protocol name that means the automatic choice, in any letter case.
bool namesAutomatic(const OutsideText& protocolName) {
    return protocolName.rawString().toLower() == QStringLiteral("automatic");
}
const QColor kChosenTabColour(255, 152, 0);
const QColor kOtherTabColour(142, 142, 142);
const QColor kChosenProtocolColour(242, 118, 36);
const QColor kProtocolBorderColour(162, 210, 252);
constexpr int kProtocolButtonHeight = 34;

// The widget drawn at the opacity (the layer alpha of the controls).
void setAlpha(QWidget* widget, qreal alpha) {
    if (!widget) {
        return;
    }
    // An opacity effect already on the widget is reused, so repeated calls only change its value.
    // The widget owns the effect; installing a new one deletes whatever effect was there before.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
    // The opacity is also kept as a dynamic property, so it can be read from the widget without
    // going through the effect.
    widget->setProperty("alphaValue", alpha);
}

QString colourText(const QColor& colour) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

bool sameSlug(const std::optional<OutsideText>& slug, const QString& wanted) {
    // The catalogue's slugs are not fixed in case ("IPSEC", "ipsec"): they compare without it.
    return slug && slug->rawString().compare(wanted, Qt::CaseInsensitive) == 0;
}

} // namespace

SettingViewController::SettingViewController(ProtocolSource protocols, Clock& clock, QObject* parent)
    : BaseViewController(parent)
    , m_protocolSource(std::move(protocols))
    , m_clock(clock) {
    setTitle(QStringLiteral("SettingViewController"));
    // A caller may hand in its own source of rows; an empty function falls back to the shared
    // database. After this the source can be called without a check, as viewDidLoad does.
    if (!m_protocolSource) {
        m_protocolSource = [] { return DataBaseFetchRequestManegar::shared().allProtocols(); };
    }
}

SettingViewController::~SettingViewController() = default;

// The view.

QWidget* SettingViewController::loadView() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("SettingViewController"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->setSpacing(16);

    auto* title = new TRLabel(QStringLiteral("Settings"), view);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 600; color: rgb(40,40,40);"));
    layout->addWidget(title);

    // The chosen segment's bezel in rgb(35,147,226).
    m_settingTabControl = new SegmentedControl(QColor(35, 147, 226), view);
    m_settingTabControl->setObjectName(QStringLiteral("settingTabControl"));
    m_settingTabControl->setAccessibleName(QStringLiteral("Settings sections"));
    // The order of these calls fixes the segment numbers selectSettingTab tests: 0 General, 1
    // Connection, 2 About. They are not the page numbers of m_tabView, where About is page 3.
    m_settingTabControl->addTab(QStringLiteral("General"));
    m_settingTabControl->addTab(QStringLiteral("Connection"));
    m_settingTabControl->addTab(QStringLiteral("About"));
    // Every press of a segment shows its page, also of the segment already selected (after the tab
    // buttons chose another page), whatever pressed it: a click, a key or an accessible press.
    connect(m_settingTabControl, &SegmentedControl::segmentPressed, this,
            [this](int index) { selectSettingTab(index); });
    layout->addWidget(m_settingTabControl, 0, Qt::AlignLeft);

    // The tab buttons of the general, connection and third tabs.
    auto* buttons = new QHBoxLayout();
    m_generalBtn = new TRButton(QStringLiteral("General"), view);
    m_connectionBtn = new TRButton(QStringLiteral("Protocol"), view);
    m_iksBtn = new TRButton(QStringLiteral("Security"), view);
    for (TRButton* button : {m_generalBtn.data(), m_connectionBtn.data(), m_iksBtn.data()}) {
        // A checkable button toggles itself on a click, so a second click on the chosen tab would
        // uncheck it. selectTabButton sets the checked state of all three again and so keeps
        // exactly the pressed one checked.
        button->setCheckable(true);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { border: 0; }"));
        button->setAccessibleName(button->text());
        connect(button, &QPushButton::clicked, this, [this, button] { selectTabButton(button); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_tabView = new QStackedWidget(view);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    // The order of the pages matters: 0 general, 1 connection, 2 security, 3 version.
    // selectTabButton uses a button's position in its list as the page number, and
    // selectSettingTab names pages 0, 1 and 3 directly. A page put in between would shift both.
    // The stack takes ownership of the pages, which are made without a parent.
    m_tabView->addWidget(makeGeneralTab());
    m_tabView->addWidget(makeConnectionTab());
    auto* security = new TRLabel(QStringLiteral("More security options are coming."), m_tabView);
    security->setAlignment(Qt::AlignCenter);
    m_tabView->addWidget(security);
    m_tabView->addWidget(makeVersionTab());
    layout->addWidget(m_tabView, 1);

    // The drop-down lists lie over the tabs.
    m_purposeTableView = makeList(view, QStringLiteral("purposeTableView"));
    // Both lists are children of the whole view, made after the stack, so they are drawn above it
    // and are not clipped to the page that holds their button.
    m_protocolTableView = makeList(view, QStringLiteral("protocolTableView"));
    // A list chooses from its selection: a click, the keyboard or a row's accessible action.
    connect(m_purposeTableView, &PopUpList::rowSelected, this, &SettingViewController::purposeSelected);
    connect(m_protocolTableView, &PopUpList::rowSelected, this, &SettingViewController::protocolSelected);
    return view;
}

QWidget* SettingViewController::makeGeneralTab() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(12);
    m_redialButton =
        new TRCheckBoxButton(QStringLiteral("Redial when the VPN disconnects unexpectedly"), page);
    m_launchOnSystemStart = new TRCheckBoxButton(QStringLiteral("Launch Tarvo at login"), page);
    m_autoConnect = new TRCheckBoxButton(QStringLiteral("Connect when Tarvo starts"), page);
    m_disconnectVPN = new TRCheckBoxButton(QStringLiteral("Disconnect the VPN when Tarvo quits"), page);
    for (TRCheckBoxButton* box : {m_redialButton.data(), m_launchOnSystemStart.data(), m_autoConnect.data(),
                                  m_disconnectVPN.data()}) {
        box->setFont(page->font()); // the screen's own font, not the check box's larger default
        // keyOf compares the box with the member pointers, so the four members have to be assigned
        // before this loop runs. The defaults key then serves as the object name too.
        box->setObjectName(keyOf(box));
        box->setAccessibleName(box->text());
        // Connected to clicked, not toggled: setChecked does not emit clicked, so
        // loadGeneralSettings can show stored values without writing them back or switching the
        // login item.
        connect(box, &QCheckBox::clicked, this, [this, box] { radioButtonAction(box); });
        layout->addWidget(box);
    }

    auto* purposeRow = new QHBoxLayout();
    auto* purposeCaption = new TRLabel(QStringLiteral("Default purpose"), page);
    m_selectModeBtn = new DropDownButton(QStringLiteral("Default purpose"), page);
    // The caption until showMoodType finds a stored purpose; with none stored it stays. Nothing is
    // written to the defaults here.
    m_selectModeBtn->setChoice(OutsideText::composed(u"Smart Connect", {}, OutsideText::Kind::Name));
    m_selectModeBtn->setObjectName(QStringLiteral("selectModeBtn"));
    m_selectModeBtn->setMinimumWidth(180);
    connect(m_selectModeBtn, &QPushButton::clicked, this, [this] { showPopupAction(m_selectModeBtn); });
    purposeRow->addWidget(purposeCaption);
    purposeRow->addWidget(m_selectModeBtn);
    purposeRow->addStretch(1);
    layout->addLayout(purposeRow);

    m_clearPreferencesButton = new TRButton(QStringLiteral("Clear Preferences"), page);
    m_clearPreferencesButton->setObjectName(QStringLiteral("clearPreferencesButton"));
    m_clearPreferencesButton->setAccessibleName(m_clearPreferencesButton->text());
    connect(m_clearPreferencesButton, &QPushButton::clicked, this, [this] { clearPreferencesAction(); });
    layout->addWidget(m_clearPreferencesButton, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

QWidget* SettingViewController::makeConnectionTab() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(12);
    auto* buttons = new QHBoxLayout();
    m_automaticBtn = new TRButton(kAutomatic, page);
    m_ipsecBtn = new TRButton(QStringLiteral("IPSec"), page);
    m_ikevBtn = new TRButton(QStringLiteral("IKEv"), page);
    for (TRButton* button : {m_automaticBtn.data(), m_ipsecBtn.data(), m_ikevBtn.data()}) {
        button->setFixedHeight(kProtocolButtonHeight);
        button->setMinimumWidth(110);
        button->setAccessibleName(button->text());
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    connect(m_automaticBtn, &QPushButton::clicked, this, [this] { automaticBtnPressed(); });
    connect(m_ipsecBtn, &QPushButton::clicked, this, [this] { ipsecBtnPressed(); });
    connect(m_ikevBtn, &QPushButton::clicked, this, [this] { ikevBtnPressed(); });
    layout->addLayout(buttons);

    m_descriptionLabel = new TRLabel(page);
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setStyleSheet(QStringLiteral("color: rgb(110,110,110);"));
    layout->addWidget(m_descriptionLabel);

    m_automaticProtoButton = new TRCheckBoxButton(QStringLiteral("Choose the protocol automatically"), page);
    m_automaticProtoButton->setFont(page->font());
    m_automaticProtoButton->setObjectName(QStringLiteral("automaticProtoButton"));
    m_automaticProtoButton->setAccessibleName(m_automaticProtoButton->text());
    connect(m_automaticProtoButton, &QCheckBox::clicked, this, [this] { automaticProtocolButtonAction(); });
    layout->addWidget(m_automaticProtoButton);

    m_protocolListBox = new QFrame(page);
    m_protocolListBox->setObjectName(QStringLiteral("protocolListBox"));
    m_protocolListBox->setFrameShape(QFrame::StyledPanel);
    auto* boxLayout = new QHBoxLayout(m_protocolListBox);
    m_selectProtocolLabel = new TRLabel(QStringLiteral("Protocol"), m_protocolListBox);
    m_protocolListButton = new DropDownButton(QStringLiteral("Protocol"), m_protocolListBox);
    m_protocolListButton->setObjectName(QStringLiteral("protocolListButton"));
    // showPopupAction tells the two drop-downs apart by this tag alone. The purpose button carries
    // none and reads as 0, so protocolListTag must not be 0.
    m_protocolListButton->setProperty("tag", protocolListTag);
    m_protocolListButton->setMinimumWidth(180);
    connect(m_protocolListButton, &QPushButton::clicked, this,
            [this] { showPopupAction(m_protocolListButton); });
    boxLayout->addWidget(m_selectProtocolLabel);
    boxLayout->addWidget(m_protocolListButton);
    boxLayout->addStretch(1);
    layout->addWidget(m_protocolListBox);
    layout->addStretch(1);
    return page;
}

QWidget* SettingViewController::makeVersionTab() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    auto* caption = new TRLabel(QStringLiteral("Version"), page);
    m_versionLabel = new TRLabel(page);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    layout->addWidget(caption);
    layout->addWidget(m_versionLabel);
    layout->addStretch(1);
    return page;
}

PopUpList* SettingViewController::makeList(QWidget* parent, const QString& name) {
    auto* list = new PopUpList(parent);
    list->setObjectName(name);
    // The object name also decides what is announced: "purposeTableView" gives "Purposes" and any
    // other name gives "Protocols". Renaming the purpose list in loadView means changing the
    // comparison here as well.
    list->setAccessibleName(name == QStringLiteral("purposeTableView") ? QStringLiteral("Purposes")
                                                                       : QStringLiteral("Protocols"));
    list->verticalHeader()->setDefaultSectionSize(listRowHeight);
    // No selection highlight; rounded corners. The row the keyboard stands on is tinted.
    list->setStyleSheet(
        QStringLiteral("QTableWidget { border: 0; border-radius: 15px; background: white; outline: 0; }"
                       "QTableWidget::item:selected { background: transparent; color: black; }"
                       "QTableWidget::item:focus { background: rgb(220,236,250); color: black; }"));
    return list;
}

// Life cycle.

void SettingViewController::viewDidLoad() {
    // The titles are appended, not replaced, so a second run would list each purpose twice. A
    // title's position is its row number, which purposeSelected turns back into the text to store.
    for (MoodTypes mood : allMoodTypes()) {
        m_purposesTitles.append(rawValue(mood));
    }
    // Fetched before reloadProtocolList, which makes one table row for each entry. The later
    // lookups by slug or default flag search this same list and do not ask the source again.
    m_protocols = m_protocolSource();
    reloadPurposeList();
    reloadProtocolList();
    // isAutomaticProtocol can write as well as read: when the family has no name yet it stores
    // "Automatic". On a first run the check box is therefore on and the drop-down is dimmed and
    // disabled.
    setAutomaticProtocolEnabled(isAutomaticProtocol());
}

void SettingViewController::viewWillAppear() {
    showStoredProtocolChoice();
}

void SettingViewController::viewDidAppear() {
    // Asks for the page of the segment selected last, or the first when there is no control.
    // setUpLists then chooses the General tab button, which shows page 0 at once, while the page
    // asked for here is set by the clock's callback.
    selectSettingTab(m_settingTabControl ? m_settingTabControl->currentIndex() : 0);
    loadGeneralSettings();
    setUpLists();
    showMoodType();
    reloadPurposeList();
}

bool SettingViewController::eventFilter(QObject* watched, QEvent* event) {
    // A press that reaches the view itself, outside the lists, closes both of them. The press is
    // not swallowed: the base class still decides what becomes of it.
    if (watched == view() && event->type() == QEvent::MouseButtonPress) {
        hideLists();
    }
    return BaseViewController::eventFilter(watched, event);
}

// Tabs.

void SettingViewController::selectSettingTab(int segment) {
    // The page is changed in a clock callback with a delay of 0, so a caller must not count on the
    // new page when this returns. The stack is checked inside the callback because it may be gone
    // by then.
    m_clock.after(0, this, [this, segment] {
        if (!m_tabView) {
            return;
        }
        // Segment 2 goes to page 3, since page 2 is the security page and has no segment; only the
        // m_iksBtn tab button leads there. The version is read on each visit, and a missing value
        // gives an empty label.
        if (segment == 2) {
            m_tabView->setCurrentIndex(3);
            if (m_versionLabel) {
                m_versionLabel->setText(Bundle::main()
                                            .infoString(QStringLiteral("CFBundleShortVersionString"))
                                            .value_or(QString()));
                m_versionLabel->setAccessibleName(m_versionLabel->text());
            }
        } else if (segment == 1) {
            m_tabView->setCurrentIndex(1);
        } else {
            // The switches are read again before the General page is shown, so it reflects what is
            // stored now. Any segment other than 1 or 2 ends up here as well.
            loadGeneralSettings();
            m_tabView->setCurrentIndex(0);
        }
    });
}

void SettingViewController::selectTabButton(TRButton* sender) {
    // The position in this list is the page number in m_tabView: General 0, Protocol 1, Security
    // 2. Reordering the buttons here without reordering the pages in loadView would open the wrong
    // page.
    const QList<TRButton*> buttons{m_generalBtn, m_connectionBtn, m_iksBtn};
    for (TRButton* button : buttons) {
        if (!button) {
            continue;
        }
        const bool chosen = button == sender;
        button->setChecked(chosen);
        QFont font = button->font();
        font.setPixelSize(14);
        button->setFont(font); // the button measures its title in the font it is drawn in
        button->updateAttributedTitle(font, chosen ? kChosenTabColour : kOtherTabColour);
    }
    if (!m_tabView) {
        return;
    }
    const int tab = buttons.indexOf(sender);
    // A sender outside the list gives -1 and leaves the page alone. The null check is needed too:
    // a button that is gone sits in the list as null, so a null sender could otherwise match it.
    if (sender && tab >= 0) {
        m_tabView->setCurrentIndex(tab);
    }
}

// The switches.

QString SettingViewController::keyOf(const QCheckBox* box) const {
    // An empty key means the box is not one of the four switches or is null; radioButtonAction
    // stops on it, so nothing is stored under an empty name. A new switch needs a line here and a
    // place in the loops of makeGeneralTab and loadGeneralSettings.
    if (!box) {
        return {};
    }
    if (box == m_redialButton) {
        return kRedialKey;
    }
    if (box == m_launchOnSystemStart) {
        return kLaunchKey;
    }
    if (box == m_autoConnect) {
        return kAutoConnectKey;
    }
    if (box == m_disconnectVPN) {
        return kDisconnectKey;
    }
    return {};
}

void SettingViewController::loadGeneralSettings() {
    for (TRCheckBoxButton* box : {m_redialButton.data(), m_launchOnSystemStart.data(), m_autoConnect.data(),
                                  m_disconnectVPN.data()}) {
        if (box) {
            box->updateAttributedTitle();
            const QString key = keyOf(box);
            // Only a value stored as a bool can tick the box. A key that is absent or holds
            // another type shows as off.
            box->setChecked(UserDefaults::standard().holdsBool(key) &&
                            UserDefaults::standard().boolValue(key));
        }
    }
}

void SettingViewController::radioButtonAction(QCheckBox* sender) {
    const QString key = keyOf(sender);
    if (key.isEmpty()) {
        return;
    }
    const bool on = sender->isChecked();
    // Read before the new value is written, so a failed login-item switch can be undone exactly.
    // An invalid QVariant means the key was absent, which is not the same as a stored false.
    const QVariant before = UserDefaults::standard().object(key);
    UserDefaults::standard().set(key, on);
    if (sender != m_launchOnSystemStart) {
        return;
    }
    // Only the launch switch acts on the system at once; the other three have just been stored
    // above. Example: the key was absent, the user ticks the box and the switch fails; the true
    // written above is removed again and the box goes back to unticked.
    if (!LoginItemSwitch::setLaunchAtLogin(on)) {
        // The login item stayed as it was: so do the stored setting and the check box.
        qCDebug(lcAccount) << "the login item could not be switched" << (on ? "on" : "off");
        if (before.isValid()) {
            UserDefaults::standard().set(key, before);
        } else {
            UserDefaults::standard().remove(key);
        }
        sender->setChecked(UserDefaults::standard().holdsBool(key) &&
                           UserDefaults::standard().boolValue(key));
    }
}

// The purpose and protocol lists.

void SettingViewController::reloadPurposeList() {
    if (!m_purposeTableView) {
        return;
    }
    // Can be run again at any time: setItem gives the table ownership of the new item and deletes
    // the one it replaces. Leaving ItemIsEditable out of the flags keeps the user from typing into
    // a cell.
    m_purposeTableView->setRowCount(int(m_purposesTitles.size()));
    for (int row = 0; row < m_purposesTitles.size(); ++row) {
        auto* item = new QTableWidgetItem(m_purposesTitles.at(row)); // our own
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);    // chosen, not checked
        item->setData(Qt::UserRole, QStringLiteral("purposeCell"));
        m_purposeTableView->setItem(row, 0, item);
    }
}

void SettingViewController::reloadProtocolList() {
    if (!m_protocolTableView) {
        return;
    }
    m_protocolTableView->setRowCount(int(m_protocols.size()));
    for (int row = 0; row < m_protocols.size(); ++row) {
        const auto& protocol = m_protocols.at(row);
        // A null entry or one without a name still gets a row, with empty text. Skipping it would
        // shift the rows after it, and protocolSelected, which uses the row number as an index
        // into m_protocols, would store the wrong protocol.
        auto* item =
            new OutsideTextItem(protocol ? protocol->protocol_name().value_or(OutsideText()) : OutsideText());
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled); // chosen, not checked
        item->setData(Qt::UserRole, QStringLiteral("protocolCell"));
        m_protocolTableView->setItem(row, 0, item);
    }
}

int SettingViewController::chosenRow(const PopUpList* list, const OutsideText& choice) {
    // Matches by the text shown, not by id or slug, so the first of two rows with the same name
    // wins. The answer is -1 when the button's caption names no row, for example a stored purpose
    // that is no longer listed.
    for (int row = 0; row < list->rowCount(); ++row) {
        if (const QTableWidgetItem* item = list->item(row, 0); item && item->text() == choice.rawString()) {
            return row;
        }
    }
    return -1;
}

void SettingViewController::openList(PopUpList* list, int rows) {
    if (!list) {
        return;
    }
    DropDownButton* anchor =
        list == m_purposeTableView ? m_selectModeBtn.data() : m_protocolListButton.data();
    // Each row counts for 32 pixels, so 5 rows make a list 160 high and an empty list has no
    // height.
    const int height = rows * 32;
    QRect frame(list->pos(), QSize(list->width(), height));
    if (anchor) {
        // Turns the button's lower left corner into the view's coordinates, since the list is a
        // child of the view and the button lies deeper. The list starts 2 pixels below it and is
        // at least 200 wide: a 180-wide button gets a 200-wide list, a 260-wide one a list of 260.
        const QPoint origin = anchor->mapTo(view(), QPoint(0, anchor->height()));
        frame = QRect(origin.x(), origin.y() + 2, qMax(anchor->width(), 200), height);
    }
    list->popUp(anchor, frame, anchor ? chosenRow(list, anchor->choice()) : -1);
}

void SettingViewController::showPopupAction(QPushButton* sender) {
    if (sender && sender->property("tag").toInt() == protocolListTag) {
        openList(m_protocolTableView, int(m_protocols.size()));
    } else {
        openList(m_purposeTableView, int(m_purposesTitles.size()));
    }
}

void SettingViewController::purposeSelected(int row) {
    // A list that is hidden chooses nothing, so a selection reported after it closed cannot
    // overwrite the stored purpose. The row is checked against the titles because it is used as an
    // index right below.
    if (!m_purposeTableView || !m_purposeTableView->isVisible() || row < 0 ||
        row >= m_purposesTitles.size()) {
        return;
    }
    UserDefaults::standard().set(kMoodKey, m_purposesTitles.at(row));
    // The main content reads it the next time it chooses its first row: on disk at once.
    UserDefaults::standard().synchronize();
    m_purposeTableView->clearSelection();
    m_purposeTableView->hide();
    showMoodType();
}

void SettingViewController::protocolSelected(int row) {
    // Ignored while the purpose list is open, so that only one list can store a choice at a time.
    if (!m_protocolTableView || !m_protocolTableView->isVisible() ||
        (m_purposeTableView && m_purposeTableView->isVisible())) {
        return;
    }
    if (row >= 0 && row < m_protocols.size() && m_protocols.at(row)) {
        const auto& protocol = m_protocols.at(row);
        const OutsideText name = protocol->protocol_name().value_or(OutsideText());
        if (m_protocolListButton) {
            m_protocolListButton->setChoice(name);
        }
        // The list always writes to the "selected_protocol" family, whatever
        // m_isDefaultProtocolActivated says. storeProtocol leaves the name out, so it is set
        // separately; without that the old name, perhaps "Automatic", would stand beside the new
        // slug. A null entry stores nothing, and the list closes all the same.
        storeProtocol(protocol, false);
        DefaultsKeys::selectedProtocol.set(name);
    }
    m_protocolTableView->clearSelection();
    m_protocolTableView->hide();
}

void SettingViewController::hideLists() {
    for (PopUpList* list : {m_purposeTableView.data(), m_protocolTableView.data()}) {
        if (list) {
            list->dismiss();
        }
    }
}

void SettingViewController::showMoodType() {
    // Without a stored string the button keeps the caption it has.
    if (m_selectModeBtn && UserDefaults::standard().holdsString(kMoodKey)) {
        // One of our purposes' names, as stored.
        m_selectModeBtn->setChoice(OutsideText::composed(
            UserDefaults::standard().string(kMoodKey).value_or(QString()), {}, OutsideText::Kind::Name));
    }
}

void SettingViewController::setUpLists() {
    selectTabButton(m_generalBtn);
    hideLists();
    // Not just a redraw: through applyProtocol this writes the restored protocol to the defaults
    // again, each time the screen appears.
    restoreProtocolButtons();
}

// The protocol choice.

std::shared_ptr<Protocols> SettingViewController::defaultProtocol() const {
    // The first row flagged 1 wins. With no such row the answer is null, and the automatic button
    // then changes nothing.
    for (const auto& row : m_protocols) {
        if (row && row->is_default() == 1) {
            return row;
        }
    }
    return nullptr;
}

std::shared_ptr<Protocols> SettingViewController::protocolWithSlug(const QString& slug) const {
    for (const auto& row : m_protocols) {
        if (row && sameSlug(row->slug(), slug)) {
            return row;
        }
    }
    return nullptr;
}

// The row must not be null; it is used without a check. The name is left to the caller because it
// may differ from the row's: under the automatic choice the slug, id and number are those of the
// default row while the name is "Automatic".
void SettingViewController::storeProtocol(const std::shared_ptr<Protocols>& row, bool defaultFamily) {
    using namespace DefaultsKeys;
    (defaultFamily ? defaultProtocolSlug : selectedProtocolSlug).set(row->slug());
    (defaultFamily ? defaultProtocolId : selectedProtocolId).set(row->protocol_id());
    (defaultFamily ? defaultProtocolNumber : selectedProtocolNumber).set(row->protocol_number());
}

bool SettingViewController::isAutomaticProtocol() {
    // Which family is asked depends on the flag, so the same call can answer differently after a
    // protocol button was pressed or restored.
    const DefaultsKeys::OutsideTextKey& key = familyName(m_isDefaultProtocolActivated);
    if (const std::optional<OutsideText> name = key.value()) {
        return namesAutomatic(*name);
    }
    key.set(automaticName());
    return true;
}

// Changes the controls only and stores nothing. setChecked does not emit clicked, so
// automaticProtocolButtonAction is not started from here.
void SettingViewController::setAutomaticProtocolEnabled(bool on) {
    if (m_automaticProtoButton) {
        m_automaticProtoButton->setChecked(on);
    }
    setAlpha(m_selectProtocolLabel, on ? 0.5 : 1.0);
    // The label and the button lie inside this box, so their opacities multiply with its own: with
    // the automatic choice on, the button is drawn at 0.3 × 0.3 = 0.09 and the label at 0.5 × 0.3
    // = 0.15.
    setAlpha(m_protocolListBox, on ? 0.3 : 1.0);
    setAlpha(m_protocolListButton, on ? 0.3 : 1.0);
    if (m_protocolListButton) {
        m_protocolListButton->setEnabled(!on);
    }
}

void SettingViewController::applyProtocol(const std::shared_ptr<Protocols>& row, TRButton* button,
                                          const QList<TRButton*>& otherButtons,
                                          const OutsideText& description) {
    // Leaves early, before anything is stored or restyled, so a missing row keeps both the
    // defaults and the buttons as they were.
    if (!row) {
        return;
    }
    storeProtocol(row, m_isDefaultProtocolActivated);
    // The description decides the name. With automaticDescription the family gets "Automatic";
    // with a row's own description it gets the row's protocol name, or an empty name if it has
    // none. restoreProtocolButtons relies on this name to tell an automatic choice from one made
    // by hand.
    familyName(m_isDefaultProtocolActivated)
        .set(description.rawString() == automaticDescription ? automaticName()
                                                             : row->protocol_name().value_or(OutsideText()));

    // Half the height gives round ends: the fixed height of 34 makes a radius of 17. All three
    // buttons share that height, so one radius serves for all.
    const int radius = (m_ikevBtn ? m_ikevBtn->height() : kProtocolButtonHeight) / 2;
    if (button) {
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: 0; border-radius: %2px; }")
                .arg(colourText(kChosenProtocolColour))
                .arg(radius));
        button->setTextColor(QColor(Qt::white));
        button->updateAttributedTitle();
    }
    // otherButtons must not contain the chosen button, or this loop would paint over the style
    // just given to it.
    for (TRButton* other : otherButtons) {
        if (other) {
            other->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 2px solid %1;"
                                                " border-radius: %2px; }")
                                     .arg(colourText(kProtocolBorderColour))
                                     .arg(radius));
            other->setTextColor(QColor(Qt::darkGreen));
            other->updateAttributedTitle();
        }
    }
    // The chosen protocol's own description.
    if (m_descriptionLabel) {
        m_descriptionLabel->setText(description);
    }
}

void SettingViewController::automaticBtnPressed() {
    const auto row = defaultProtocol();
    if (!row) {
        return;
    }
    // Pressing the button is the user's own choice, so it goes to the selected family:
    // applyProtocol stores the default row's slug, id and number there under the name "Automatic".
    m_isDefaultProtocolActivated = false;
    applyProtocol(row, m_automaticBtn, {m_ipsecBtn, m_ikevBtn},
                  OutsideText::composed(automaticDescription, {}));
    setAutomaticProtocolEnabled(true);
}

void SettingViewController::chooseProtocolButton(const QString& slug, TRButton* button,
                                                 const QList<TRButton*>& others) {
    // Cleared before applyProtocol, which picks the key family from it; a value left over from
    // restoreProtocolButtons would send the choice to the default family.
    m_isDefaultProtocolActivated = false;
    setAutomaticProtocolEnabled(false);
    const auto row = protocolWithSlug(slug);
    if (!row) {
        return; // the check box is off and nothing is stored
    }
    applyProtocol(row, button, others, row->protocol_description().value_or(OutsideText()));
}

void SettingViewController::ipsecBtnPressed() {
    chooseProtocolButton(QStringLiteral("IPSEC"), m_ipsecBtn, {m_automaticBtn, m_ikevBtn});
}

void SettingViewController::ikevBtnPressed() {
    chooseProtocolButton(QStringLiteral("IKEV"), m_ikevBtn, {m_automaticBtn, m_ipsecBtn});
}

void SettingViewController::restoreProtocolButtons() {
    // A choice made by hand needs both a stored slug and a name other than "Automatic". The slug
    // alone proves nothing, because the automatic button stores the default row's slug as well. If
    // the slug cannot be read or no row has it, the buttons and the defaults stay untouched.
    if (DefaultsKeys::selectedProtocolSlug.isStored() && !isAutomatic(AppManager::selectedProtocolName())) {
        const std::optional<OutsideText> stored = DefaultsKeys::selectedProtocolSlug.value();
        if (!stored) {
            return;
        }
        const QString& slug = stored->rawString();
        const auto row = protocolWithSlug(slug);
        if (!row) {
            return;
        }
        // There are two buttons for named protocols: "ipsec" in any letter case lights m_ipsecBtn,
        // and every other slug found in the list lights m_ikevBtn. A further protocol with its own
        // button needs a case here.
        const bool ipsec = slug.compare(QStringLiteral("ipsec"), Qt::CaseInsensitive) == 0;
        m_isDefaultProtocolActivated = false;
        if (ipsec) {
            applyProtocol(row, m_ipsecBtn, {m_automaticBtn, m_ikevBtn},
                          row->protocol_description().value_or(OutsideText()));
        } else {
            applyProtocol(row, m_ikevBtn, {m_ipsecBtn, m_automaticBtn},
                          row->protocol_description().value_or(OutsideText()));
        }
        return;
    }
    const auto row = defaultProtocol();
    if (!row) {
        return;
    }
    // Nothing was chosen by hand, so the default row goes to the default family. Merely opening
    // the screen thus leaves the selected family, the user's own choice, as it was.
    m_isDefaultProtocolActivated = true;
    applyProtocol(row, m_automaticBtn, {m_ipsecBtn, m_ikevBtn},
                  OutsideText::composed(automaticDescription, {}));
}

void SettingViewController::automaticProtocolButtonAction() {
    // The box has already toggled when clicked arrives, so isChecked is the new state.
    const bool on = m_automaticProtoButton && m_automaticProtoButton->isChecked();
    if (on) {
        useDefaultProtocol();
    } else {
        showSelectedProtocol();
    }
    setAutomaticProtocolEnabled(on);
}

void SettingViewController::useDefaultProtocol() {
    const auto row = defaultProtocol();
    if (row && isAutomatic(AppManager::selectedProtocolName())) {
        m_isDefaultProtocolActivated = true;
        // Writes the slug, id and number of the default family only; its name and the whole
        // selected family stay as they are.
        storeProtocol(row, true);
        return;
    }
    const std::optional<OutsideText> slug = DefaultsKeys::selectedProtocolSlug.value();
    if (slug && protocolWithSlug(slug->rawString())) {
        m_isDefaultProtocolActivated = false;
    }
}

void SettingViewController::showSelectedProtocol() {
    std::shared_ptr<Protocols> row = defaultProtocol();
    // While the stored choice is "Automatic" the default row stands in for it. Otherwise the row
    // is looked up by the stored slug, and if that finds none nothing is shown or stored.
    if (!row || !isAutomatic(AppManager::selectedProtocolName())) {
        row = nullptr;
        if (const std::optional<OutsideText> slug = DefaultsKeys::selectedProtocolSlug.value()) {
            row = protocolWithSlug(slug->rawString());
        }
    }
    if (!row) {
        return;
    }
    if (m_protocolListButton) {
        m_protocolListButton->setChoice(row->protocol_name().value_or(OutsideText()));
    }
    storeProtocol(row, false);
    const std::optional<OutsideText> description = row->protocol_description();
    // Unticking the box turns the automatic choice into a named one. If the default row is called
    // "IKEv2", the name "Automatic" in the selected family is replaced by "IKEv2" and the
    // drop-down shows it. Only a row whose own description equals automaticDescription keeps the
    // name "Automatic".
    DefaultsKeys::selectedProtocol.set(description && description->rawString() == automaticDescription
                                           ? automaticName()
                                           : row->protocol_name().value_or(OutsideText()));
}

void SettingViewController::showStoredProtocolChoice() {
    // The user's choice is the "selected_protocol" family alone. The "default_protocol" family is
    // the catalogue's default, which the location and quick-connect screens write again each time
    // they are made: read on appearing, a default written meanwhile passed for a choice, and storing
    // it replaced "Automatic" with the default's protocol.
    const std::optional<OutsideText> choice = DefaultsKeys::selectedProtocol.value();
    if (!choice || namesAutomatic(*choice)) {
        // The drop-down, dimmed, names the protocol Automatic stands on now, as it always has: shown,
        // never stored.
        const std::shared_ptr<Protocols> standing = defaultProtocol();
        if (standing && m_protocolListButton) {
            m_protocolListButton->setChoice(standing->protocol_name().value_or(OutsideText()));
        }
        setAutomaticProtocolEnabled(true);
        return;
    }
    const std::optional<OutsideText> slug = DefaultsKeys::selectedProtocolSlug.value();
    // The row is found by slug and its current name is shown, not the stored one. If the slug is
    // missing or no longer in the list, the drop-down keeps its caption.
    const std::shared_ptr<Protocols> row = slug ? protocolWithSlug(slug->rawString()) : nullptr;
    if (row && m_protocolListButton) {
        m_protocolListButton->setChoice(row->protocol_name().value_or(OutsideText()));
    }
}

// Clear preferences.

void SettingViewController::clearPreferencesAction() {
    AppDelegate* delegate = AppDelegate::shared();
    MainWindowInterface* window = delegate ? delegate->tarvoWindowController() : nullptr;
    if (!window) {
        return;
    }
    // The sheet's answer may come after this screen is gone; the guarded pointer is then null and
    // the callback does nothing.
    const QPointer<SettingViewController> self(this);
    window->showCustomAlert(
        QStringLiteral("Clear Preferences"),
        QStringLiteral("Are you sure you want to clear your preferences?"),
        {{QStringLiteral("primary_button"), true}, {QStringLiteral("secondary_button"), true}},
        [self](int returnCode) {
            // 1 is the confirming answer; any other code ends here with nothing cleared. Even
            // after a 1 the preferences are still in place, since the reset belongs to the answer
            // of the second sheet, which is asked for after clearedSheetDelayMs.
            if (self && returnCode == 1) {
                self->m_clock.after(clearedSheetDelayMs, self, [self] { self->showPreferencesCleared(); });
            }
        });
}

void SettingViewController::showPreferencesCleared() {
    AppDelegate* delegate = AppDelegate::shared();
    MainWindowInterface* window = delegate ? delegate->tarvoWindowController() : nullptr;
    if (!window) {
        return;
    }
    window->showCustomAlert(
        QStringLiteral("Clear Preferences"), QStringLiteral("Your Preferences has been cleared."),
        {{QStringLiteral("primary_button"), true}, {QStringLiteral("secondary_button"), false}}, [](int) {
            // Runs when the sheet is answered, whatever the code, as it offers a single button.
            // The callback captures nothing, so it works even if this screen has been destroyed
            // meanwhile.
            resetUserSelections();
            // The login-item setting is gone: so is the login item.
            LoginItemSwitch::setLaunchAtLogin(false);
        });
}
