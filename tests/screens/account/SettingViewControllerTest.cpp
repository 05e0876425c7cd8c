// The settings screen offscreen over a small protocol catalogue: each switch's key and type as the
// defaults file holds them, launch at login through the login-item switch (and its failure), the
// protocol list and "Automatic" on first show, the protocol buttons, the purpose row, the segments
// and Clear Preferences; every checkable control operated through its accessible actions as by a
// click.
#include "screens/account/SettingViewController.h"

#include "AccessibleActions.h"
#include "DelegateTestSupport.h"
#include "FocusMarks.h"
#include "GatedText.h"
#include "ListeningBridge.h"
#include "TestSupport.h"
#include "api/Config.h"
#include "app/AppDelegate.h"
#include "app/LoginItem.h"
#include "app/LoginItemSwitch.h"
#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "store/ObjectContext.h"
#include "store/entities/Protocols.h"
#include "ui/SegmentedControl.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct ProtocolRow {
    int id;
    const char* name;
    int number;
    const char* slug;
    const char* description;
    int isDefault;
};

// The catalogue's protocols; the slugs' letter case differs from the buttons' on purpose.
const ProtocolRow kProtocols[] = {
    {1, "IPSec", 11, "IPSEC", "IPSec is fast and widely supported.", 0},
    {2, "IKEv2", 12, "ikev", "IKEv2 reconnects quickly when the network changes.", 0},
    {3, "Automatic", 13, "automatic",
     "Tarvo will automatically select the protocol most suitable for your connection.", 1},
};

// The row in the suite's store.
std::shared_ptr<Protocols> insertProtocol(const ProtocolRow& p) {
    ObjectContext& context = *DelegateTestSupport::delegate()->managedObjectContext();
    auto row = context.insertNewObject<Protocols>();
    row->set_protocol_id(qint16(p.id));
    row->set_protocol_name(GatedText::name(QString::fromUtf8(p.name)));
    row->set_protocol_number(qint16(p.number));
    row->set_slug(GatedText::identifier(QString::fromUtf8(p.slug)));
    row->set_protocol_description(GatedText::message(QString::fromUtf8(p.description)));
    row->set_is_default(qint16(p.isDefault));
    return row;
}

class SettingViewControllerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DelegateTestSupport::start();
        for (const ProtocolRow& p : kProtocols) {
            insertProtocol(p);
        }
        DelegateTestSupport::delegate()->saveObjectStore();
    }
    static void TearDownTestSuite() {
        LoginItemSwitch::setHandler({});
        DelegateTestSupport::stop();
    }

    void SetUp() override {
        window = DelegateTestSupport::freshWindow();
        loginItemCalls.clear();
        loginItemWorks = true;
        LoginItemSwitch::setHandler([this](bool on) {
            loginItemCalls.append(on);
            return loginItemWorks;
        });
    }
    void TearDown() override { screen.reset(); }

    // The screen made and shown, as the tab container shows it.
    void show() {
        screen = std::make_unique<SettingViewController>(SettingViewController::ProtocolSource{}, clock);
        screen->view()->resize(800, 600);
        screen->view()->show();
        appeared();
    }
    // Runs the did-appear step and the tab switch it schedules.
    void appeared() {
        ASSERT_TRUE(TestSupport::processQueuedWork());
        clock.advance(0);
    }
    // The defaults file as the next launch reads it.
    static std::unique_ptr<UserDefaults> reread() {
        EXPECT_TRUE(UserDefaults::standard().synchronize());
        return std::make_unique<UserDefaults>(UserDefaults::standard().filePath());
    }

    // The screen as a keyboard user and assistive technology reach it: its window active, so that the
    // keyboard focus and the key events go where they go on a desktop.
    void showActive() {
        show();
        screen->view()->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(screen->view()));
    }
    // A key pressed and released on whatever has the keyboard focus.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused) << "nothing has the keyboard focus";
        QTest::keyClick(focused, Qt::Key(key), modifiers);
    }

    // One of the two drop-down lists: how it is opened and what a choice stores.
    struct ListCase {
        const char* name;
        const char* caption; // what the list's button is named by
        std::function<QPushButton*()> opener;
        std::function<QTableWidget*()> list;
        const char* key;
        QStringList values; // what each row stores under the key
    };
    QList<ListCase> listCases() {
        return {
            {"purposes", "Default purpose", [this] { return screen->selectModeBtn(); },
             [this] { return screen->purposeTableView(); }, "selected_mood_type",
             QStringList{"Smart Connect", "Secure Download", "Streaming", "Unblocking"}},
            {"protocols", "Protocol", [this] { return screen->protocolListButton(); },
             [this] { return screen->protocolTableView(); }, "selected_protocol",
             QStringList{"IPSec", "IKEv2", "Automatic"}},
        };
    }
    // The screen shown afresh on the page of the list, with the list's button enabled.
    void freshScreen(const ListCase& c) {
        screen.reset();
        UserDefaults::standard().removePersistentDomain();
        showActive();
        if (QString::fromLatin1(c.name) == QStringLiteral("protocols")) {
            screen->settingTabControl()->setCurrentIndex(1);
            screen->connectionBtn()->click();
            screen->automaticProtoButton()->click(); // off: the list can be opened
        }
        clock.advance(0);
        ASSERT_TRUE(c.opener()->isVisible() && c.opener()->isEnabled());
        ASSERT_EQ(c.list()->rowCount(), c.values.size());
    }
    // The list opened from the keyboard: its button focused and Space pressed.
    QTableWidget* openList(const ListCase& c) {
        c.opener()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        QTableWidget* list = c.list();
        EXPECT_TRUE(list->isVisible());
        return list;
    }
    static QVariant stored(const ListCase& c) { return reread()->object(QString::fromLatin1(c.key)); }

    ManualClock clock;
    RecordingWindowController* window = nullptr;
    std::unique_ptr<SettingViewController> screen;
    QList<bool> loginItemCalls;
    bool loginItemWorks = true;
};

TEST_F(SettingViewControllerTest, EachSwitchStoresABooleanUnderItsKey) {
    show();
    struct Case {
        QCheckBox* box;
        const char* key;
    };
    const Case cases[] = {{screen->redialButton(), "setting_redial_check"},
                          {screen->autoConnect(), "setting_autoconnect_launch_check"},
                          {screen->disconnectVPN(), "setting_disconnect_VPN_check"},
                          {screen->launchOnSystemStart(), "setting_launch_startup_check"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(c.box->isChecked()) << c.key;
        c.box->click();
        auto file = reread();
        EXPECT_TRUE(file->holdsBool(QString::fromLatin1(c.key))) << c.key;
        EXPECT_TRUE(file->boolValue(QString::fromLatin1(c.key))) << c.key;
        c.box->click();
        file = reread();
        EXPECT_TRUE(file->holdsBool(QString::fromLatin1(c.key))) << c.key;
        EXPECT_FALSE(file->boolValue(QString::fromLatin1(c.key))) << c.key;
    }
    // Only launch at login switches the login item, once each way.
    EXPECT_EQ(loginItemCalls, (QList<bool>{true, false}));

    // The stored values come back the next time the screen is shown; a number does not count.
    UserDefaults::standard().set(QStringLiteral("setting_redial_check"), true);
    UserDefaults::standard().set(QStringLiteral("setting_autoconnect_launch_check"), qint64(1));
    screen->view()->hide();
    screen->view()->show();
    appeared();
    EXPECT_TRUE(screen->redialButton()->isChecked());
    EXPECT_FALSE(screen->autoConnect()->isChecked());
    EXPECT_EQ(screen->redialButton()->accessibleName(), screen->redialButton()->text());
}

TEST_F(SettingViewControllerTest, AFailedLoginItemSwitchPutsTheSettingBack) {
    show();
    loginItemWorks = false;
    screen->launchOnSystemStart()->click();
    EXPECT_EQ(loginItemCalls, QList<bool>{true});
    EXPECT_FALSE(reread()->contains(QStringLiteral("setting_launch_startup_check")));
    EXPECT_FALSE(screen->launchOnSystemStart()->isChecked());

    // A stored true stays true when switching off fails.
    loginItemWorks = true;
    screen->launchOnSystemStart()->click();
    loginItemWorks = false;
    screen->launchOnSystemStart()->click();
    EXPECT_EQ(loginItemCalls, (QList<bool>{true, true, false}));
    auto file = reread();
    EXPECT_TRUE(file->holdsBool(QStringLiteral("setting_launch_startup_check")));
    EXPECT_TRUE(file->boolValue(QStringLiteral("setting_launch_startup_check")));
    EXPECT_TRUE(screen->launchOnSystemStart()->isChecked());

    // Without a switch installed nothing is switched and nothing stays stored.
    LoginItemSwitch::setHandler({});
    UserDefaults::standard().remove(QStringLiteral("setting_launch_startup_check"));
    screen->launchOnSystemStart()->setChecked(false);
    screen->launchOnSystemStart()->click();
    EXPECT_FALSE(reread()->contains(QStringLiteral("setting_launch_startup_check")));
}

TEST_F(SettingViewControllerTest, AFreshInstallShowsTheProtocolListWithAutomaticOn) {
    show();
    const QStringList names{"IPSec", "IKEv2", "Automatic"};
    ASSERT_EQ(screen->protocols().size(), 3);
    ASSERT_EQ(screen->protocolTableView()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(screen->protocolTableView()->item(row, 0)->text(), names.at(row));
    }
    EXPECT_TRUE(screen->automaticProtoButton()->isChecked());
    EXPECT_FALSE(screen->protocolListButton()->isEnabled());
    EXPECT_DOUBLE_EQ(screen->protocolListBox()->property("alphaValue").toDouble(), 0.3);
    EXPECT_DOUBLE_EQ(screen->selectProtocolLabel()->property("alphaValue").toDouble(), 0.5);
    EXPECT_TRUE(screen->isDefaultProtocolActivated());

    auto file = reread();
    EXPECT_EQ(file->object(QStringLiteral("selected_protocol")), QVariant(QStringLiteral("Automatic")));
    EXPECT_EQ(file->object(QStringLiteral("default_protocol")), QVariant(QStringLiteral("Automatic")));
    EXPECT_EQ(file->object(QStringLiteral("default_protocol_slug")), QVariant(QStringLiteral("automatic")));
    EXPECT_EQ(file->object(QStringLiteral("default_protocol_id")), QVariant(qint64(3)));
    EXPECT_EQ(file->object(QStringLiteral("default_protocol_number")), QVariant(qint64(13)));
    EXPECT_FALSE(file->contains(QStringLiteral("selected_protocol_slug")));
    EXPECT_EQ(screen->descriptionLabel()->text(), SettingViewController::automaticDescription);
}

TEST_F(SettingViewControllerTest, AutomaticInAnyLetterCaseCountsAsAutomatic) {
    UserDefaults::standard().set(QStringLiteral("selected_protocol"), QStringLiteral("AUTOMATIC"));
    show();
    EXPECT_TRUE(screen->automaticProtoButton()->isChecked());
    EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("selected_protocol")),
              QStringLiteral("AUTOMATIC"));
}

TEST_F(SettingViewControllerTest, TheProtocolButtonsStoreTheirRowAndShowItsOwnDescription) {
    show();
    const QVariantMap defaultsBefore = [] {
        QVariantMap kept;
        for (const char* key : {"default_protocol", "default_protocol_slug", "default_protocol_id",
                                "default_protocol_number"}) {
            kept.insert(QString::fromLatin1(key), UserDefaults::standard().object(QString::fromLatin1(key)));
        }
        return kept;
    }();

    struct Case {
        QPushButton* button;
        const char* slug;
        qint64 id;
        qint64 number;
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {screen->ipsecBtn(), "IPSEC", 1, 11, "IPSec", kProtocols[0].description},
        {screen->ikevBtn(), "ikev", 2, 12, "IKEv2", kProtocols[1].description},
    };
    for (const Case& c : cases) {
        c.button->click();
        auto file = reread();
        EXPECT_EQ(file->object(QStringLiteral("selected_protocol_slug")),
                  QVariant(QString::fromLatin1(c.slug)));
        EXPECT_EQ(file->object(QStringLiteral("selected_protocol_id")), QVariant(c.id));
        EXPECT_EQ(file->object(QStringLiteral("selected_protocol_number")), QVariant(c.number));
        EXPECT_EQ(file->object(QStringLiteral("selected_protocol")), QVariant(QString::fromLatin1(c.name)));
        for (auto it = defaultsBefore.begin(); it != defaultsBefore.end(); ++it) {
            EXPECT_EQ(file->object(it.key()), it.value()) << it.key().toStdString();
        }
        EXPECT_FALSE(screen->automaticProtoButton()->isChecked());
        EXPECT_EQ(screen->descriptionLabel()->text(), QString::fromUtf8(c.description));
    }

    // Shown again, the IKEv choice is restored from the stored lower-case slug.
    screen->view()->hide();
    screen->view()->show();
    appeared();
    EXPECT_EQ(screen->descriptionLabel()->text(), QString::fromUtf8(kProtocols[1].description));
    EXPECT_EQ(screen->protocolListButton()->text(), QStringLiteral("IKEv2"));

    // The automatic button brings back the catalogue's default and the check box.
    screen->automaticBtn()->click();
    EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("selected_protocol")),
              QStringLiteral("Automatic"));
    EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("selected_protocol_slug")),
              QStringLiteral("automatic"));
    EXPECT_TRUE(screen->automaticProtoButton()->isChecked());
}

// The screen shown again shows the user's stored choice and stores nothing, whatever the other
// screens wrote meanwhile. Over a catalogue whose default is a protocol of its own (as the service's
// is), the location list and the quick-connect screen write that default under the keys beginning
// "default_protocol" each time they are made; the settings screen took it for a choice and stored
// it over "Automatic".
TEST_F(SettingViewControllerTest, ShownAgainTheScreenShowsTheStoredChoiceAndStoresNothing) {
    // A catalogue of the service's shape: IKEv2 is its default, there is no "Automatic" row.
    ObjectContext& context = *DelegateTestSupport::delegate()->managedObjectContext();
    QList<std::shared_ptr<Protocols>> rows;
    for (const ProtocolRow& p : {ProtocolRow{11, "IPSec", 21, "IPSEC", "IPSec of the service.", 0},
                                 ProtocolRow{12, "IKEv2", 22, "IKEV", "IKEv2 of the service.", 1}}) {
        rows.append(insertProtocol(p));
    }
    const auto removal = qScopeGuard([&] {
        for (const auto& row : rows) {
            context.deleteObject(row);
        }
    });
    // What the location list stores from the catalogue's default each time it is made.
    const auto locationListMade = [] {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.set(QStringLiteral("default_protocol"), QStringLiteral("IKEv2"));
        defaults.set(QStringLiteral("default_protocol_slug"), QStringLiteral("IKEV"));
        defaults.set(QStringLiteral("default_protocol_id"), qint64(12));
        defaults.set(QStringLiteral("default_protocol_number"), qint64(22));
    };
    const auto choiceKeys = [] {
        QVariantMap stored;
        for (const char* key : {"selected_protocol", "selected_protocol_slug", "selected_protocol_id",
                                "selected_protocol_number"}) {
            stored.insert(QString::fromLatin1(key),
                          UserDefaults::standard().object(QString::fromLatin1(key)));
        }
        return stored;
    };
    struct Case {
        const char* name;
        std::function<void()> choose; // on the first showing
        bool locationListBetween;
        bool automatic; // the choice shown
        // The list's button shows the chosen protocol; with Automatic, dimmed, the protocol
        // Automatic stands on (the catalogue's default).
        const char* listButton;
    };
    const Case cases[] = {
        {"Automatic, the location list made between", [] {}, true, true, "IKEv2"},
        {"Automatic, nothing between", [] {}, false, true, "IKEv2"},
        {"IKEv2 by its button, the location list made between", [this] { screen->ikevBtn()->click(); }, true,
         false, nullptr},
        {"IPSec from the list, the location list made between",
         [this] {
             screen->automaticProtoButton()->click();
             screen->protocolListButton()->click();
             QTableWidget* list = screen->protocolTableView();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualItemRect(list->item(0, 0)).center());
         },
         true, false, "IPSec"},
    };
    for (const Case& c : cases) {
        screen.reset();
        UserDefaults::standard().removePersistentDomain();
        screen = std::make_unique<SettingViewController>([rows] { return rows; }, clock);
        screen->view()->resize(800, 600);
        screen->view()->show();
        appeared();
        if (c.automatic) {
            EXPECT_EQ(screen->protocolListButton()->text(), QString::fromLatin1(c.listButton))
                << c.name << ", first shown";
        }
        c.choose();
        const QVariantMap chosen = choiceKeys();
        ASSERT_EQ(chosen.value("selected_protocol").toString() == QStringLiteral("Automatic"), c.automatic)
            << c.name;

        screen->view()->hide();
        if (c.locationListBetween) {
            locationListMade();
        }
        screen->view()->show();
        appeared();
        EXPECT_EQ(choiceKeys(), chosen) << c.name;
        EXPECT_EQ(screen->automaticProtoButton()->isChecked(), c.automatic) << c.name;
        if (c.listButton) {
            EXPECT_EQ(screen->protocolListButton()->text(), QString::fromLatin1(c.listButton)) << c.name;
        }
    }
}

TEST_F(SettingViewControllerTest, AProtocolChosenFromTheListIsStored) {
    show();
    screen->automaticProtoButton()->click(); // off: the list can be opened
    ASSERT_TRUE(screen->protocolListButton()->isEnabled());
    screen->protocolListButton()->click();
    ASSERT_TRUE(screen->protocolTableView()->isVisible());
    EXPECT_EQ(screen->protocolTableView()->height(), 3 * 32);
    const QRect rect = screen->protocolTableView()->visualItemRect(screen->protocolTableView()->item(1, 0));
    QTest::mouseClick(screen->protocolTableView()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_FALSE(screen->protocolTableView()->isVisible());
    EXPECT_EQ(screen->protocolListButton()->text(), QStringLiteral("IKEv2"));
    auto file = reread();
    EXPECT_EQ(file->object(QStringLiteral("selected_protocol")), QVariant(QStringLiteral("IKEv2")));
    EXPECT_EQ(file->object(QStringLiteral("selected_protocol_slug")), QVariant(QStringLiteral("ikev")));
    EXPECT_EQ(file->object(QStringLiteral("selected_protocol_id")), QVariant(qint64(2)));
}

// Text from outside with an "&" on the screen's buttons: a catalogue protocol name chosen from the
// list (and restored by the next screen from the stored choice) and a purpose as the defaults file
// holds it. Each button shows the "&" and takes no Alt shortcut from it; a shortcut of the test's
// own shows that Alt shortcuts reach the window.
TEST_F(SettingViewControllerTest, AnAmpersandInOutsideTextIsShownAndMakesNoShortcut) {
    // A row of the suite's store, handed to this screen alone and deleted again at the end.
    ObjectContext& context = *DelegateTestSupport::delegate()->managedObjectContext();
    const std::shared_ptr<Protocols> openVpn = context.insertNewObject<Protocols>();
    const auto removal = qScopeGuard([&] { context.deleteObject(openVpn); });
    openVpn->set_protocol_id(7);
    openVpn->set_protocol_name(GatedText::name(QStringLiteral("Open&VPN")));
    openVpn->set_protocol_number(17);
    openVpn->set_slug(GatedText::identifier(QStringLiteral("openvpn")));
    openVpn->set_protocol_description(GatedText::message(QStringLiteral("A protocol of the catalogue.")));
    openVpn->set_is_default(0);
    const SettingViewController::ProtocolSource source = [openVpn] {
        return QList<std::shared_ptr<Protocols>>{openVpn};
    };
    UserDefaults::standard().set(QStringLiteral("selected_mood_type"), QStringLiteral("Fast&Safe"));
    const auto showScreen = [&] {
        screen = std::make_unique<SettingViewController>(source, clock);
        screen->view()->resize(800, 600);
        screen->view()->show();
        appeared();
    };
    showScreen();
    screen->automaticProtoButton()->click(); // off: the list can be opened
    screen->protocolListButton()->click();
    ASSERT_TRUE(screen->protocolTableView()->isVisible());
    const QRect rect = screen->protocolTableView()->visualItemRect(screen->protocolTableView()->item(0, 0));
    QTest::mouseClick(screen->protocolTableView()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(reread()->object(QStringLiteral("selected_protocol")), QVariant(QStringLiteral("Open&VPN")));

    for (const bool restored : {false, true}) {
        SCOPED_TRACE(restored ? "restored by the next screen" : "chosen from the list");
        if (restored) {
            showScreen();
        }
        struct Button {
            QPushButton* button;
            QString shown;  // a doubled & is drawn as one
            int segment;    // the tab it is on
            Qt::Key letter; // the one after the &
        } buttons[] = {{screen->protocolListButton(), "Open&&VPN", 1, Qt::Key_V},
                       {screen->selectModeBtn(), "Fast&&Safe", 0, Qt::Key_S}};
        QWidget* view = screen->view();
        view->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(view));
        for (const Button& b : buttons) {
            EXPECT_EQ(b.button->text(), b.shown);
            EXPECT_TRUE(b.button->shortcut().isEmpty());
            EXPECT_TRUE(QKeySequence::mnemonic(b.button->text()).isEmpty());
            screen->selectSettingTab(b.segment);
            clock.advance(0);
            ASSERT_TRUE(b.button->isVisible() && b.button->isEnabled()) << b.shown.toStdString();
            // A button of the test's own: a mnemonic click is animated, so its click comes after
            // the click an Alt key pressed before it would have given.
            int sentinel = 0;
            const auto own = std::make_unique<QPushButton>(QStringLiteral("&W"), view);
            own->show();
            QObject::connect(own.get(), &QPushButton::clicked, [&] { ++sentinel; });
            QTest::keyClick(view, b.letter, Qt::AltModifier);
            QTest::keyClick(view, Qt::Key_W, Qt::AltModifier);
            ASSERT_TRUE(TestSupport::waitUntil([&] { return sentinel == 1; }));
            EXPECT_FALSE(screen->protocolTableView()->isVisible()) << b.shown.toStdString();
            EXPECT_FALSE(screen->purposeTableView()->isVisible()) << b.shown.toStdString();
        }
    }
}

TEST_F(SettingViewControllerTest, ThePurposeRowListsTheMoodsInOrderAndStoresTheChoiceAtOnce) {
    show();
    EXPECT_EQ(screen->purposesTitles(),
              (QStringList{"Smart Connect", "Secure Download", "Streaming", "Unblocking"}));
    screen->selectModeBtn()->click();
    QTableWidget* list = screen->purposeTableView();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->height(), 4 * 32);
    const QRect rect = list->visualItemRect(list->item(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(screen->selectModeBtn()->text(), QStringLiteral("Streaming"));
    // On disk already, without waiting for the defaults store's own save.
    UserDefaults file(UserDefaults::standard().filePath());
    EXPECT_EQ(file.object(QStringLiteral("selected_mood_type")), QVariant(QStringLiteral("Streaming")));
}

TEST_F(SettingViewControllerTest, TheVersionSegmentShowsTheShortVersion) {
    show();
    screen->settingTabControl()->setCurrentIndex(2);
    screen->selectSettingTab(2);
    EXPECT_EQ(screen->tabView()->currentIndex(), 0); // after the current event
    clock.advance(0);
    EXPECT_EQ(screen->tabView()->currentIndex(), 3);
    EXPECT_EQ(screen->versionLabel()->text(),
              Bundle::main().infoString(QStringLiteral("CFBundleShortVersionString")).value_or(QString()));
    screen->selectSettingTab(1);
    clock.advance(0);
    EXPECT_EQ(screen->tabView()->currentIndex(), 1);
}

// The page follows the selected segment, whatever selected it.
TEST_F(SettingViewControllerTest, TheSegmentsSwitchThePageByAccessiblePressAndByArrowKeys) {
    showActive();
    QTabBar* segments = screen->settingTabControl();
    ASSERT_EQ(segments->currentIndex(), 0);
    // Each segment as assistive technology finds it: a page tab named by its text.
    const auto segment = [segments](const QString& name) -> QAccessibleInterface* {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(segments);
        for (int i = 0; control && i < control->childCount(); ++i) {
            QAccessibleInterface* child = control->child(i);
            if (child && child->role() == QAccessible::PageTab && child->text(QAccessible::Name) == name) {
                return child;
            }
        }
        ADD_FAILURE() << "no segment " << name.toStdString();
        return nullptr;
    };
    const auto pressSegment = [&segment](const char* name) {
        EXPECT_TRUE(
            AccessibleActions::perform(segment(QString::fromLatin1(name)), AccessibleActions::press()));
    };

    struct Step {
        const char* what;
        std::function<void()> act;
        int page; // the tab view's page afterwards
    };
    const Step steps[] = {
        {"press Connection", [&] { pressSegment("Connection"); }, 1},
        {"press About", [&] { pressSegment("About"); }, 3},
        {"press General", [&] { pressSegment("General"); }, 0},
        {"Right",
         [&] {
             segments->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Right);
         },
         1},
        {"Right again", [] { press(Qt::Key_Right); }, 3},
        {"Left", [] { press(Qt::Key_Left); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        clock.advance(0); // the switch runs after the current event
        EXPECT_EQ(screen->tabView()->currentIndex(), step.page);
    }
    // The About page shows the version that its segment's switch fills in.
    press(Qt::Key_Right);
    clock.advance(0);
    EXPECT_EQ(screen->tabView()->currentIndex(), 3);
    EXPECT_EQ(screen->versionLabel()->text(),
              Bundle::main().infoString(QStringLiteral("CFBundleShortVersionString")).value_or(QString()));
}

// A press on the segment already selected acts as on any other: after a tab button showed another
// page, the selected "General" segment shows its first page again, however it is pressed. And
// assistive technology hears what the row is, not which segment is selected.
TEST_F(SettingViewControllerTest, EveryPressOfASegmentShowsItsPageAlsoOfTheSelectedOne) {
    showActive();
    SegmentedControl* segments = screen->settingTabControl();
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(segments);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("Settings sections"));
    EXPECT_EQ(row->role(), QAccessible::PageTabList);
    ASSERT_EQ(row->childCount(), 3);
    EXPECT_EQ(row->child(0)->text(QAccessible::Name), QStringLiteral("General"));
    EXPECT_TRUE(row->child(0)->state().selected);

    struct Way {
        const char* what;
        std::function<void()> press;
    };
    const Way ways[] = {
        {"a click", [&] { QTest::mouseClick(segments, Qt::LeftButton, {}, segments->tabRect(0).center()); }},
        {"Space",
         [&] {
             segments->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
         }},
        {"Return",
         [&] {
             segments->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Return);
         }},
        {"its accessible press",
         [&] { EXPECT_TRUE(AccessibleActions::perform(row->child(0), AccessibleActions::press())); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        screen->connectionBtn()->click();
        clock.advance(0);
        ASSERT_EQ(screen->tabView()->currentIndex(), 1) << "the tab button showed its page";
        ASSERT_EQ(segments->currentIndex(), 0);
        way.press();
        clock.advance(0); // the switch runs after the current event
        EXPECT_EQ(screen->tabView()->currentIndex(), 0);
        EXPECT_EQ(segments->currentIndex(), 0);
    }
}

// Tab through the screen: every control the keyboard stops at, the segments first, is drawn
// differently while it has the keyboard's focus; a click that gives a button the focus draws it as
// without.
TEST_F(SettingViewControllerTest, EveryStopOfTheKeyboardShowsWhereItIsAndAClickShowsNothing) {
    showActive();
    // The window's first control has the focus since the window came up; the keyboard brings it back.
    screen->settingTabControl()->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Backtab);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), screen->settingTabControl());
    const QList<FocusMarks::Stop> stops = FocusMarks::tabRound();
    EXPECT_EQ(FocusMarks::names(stops),
              (QStringList{"Settings sections", "General", "Protocol", "Security",
                           "Redial when the VPN disconnects unexpectedly", "Launch Tarvo at login",
                           "Connect when Tarvo starts", "Disconnect the VPN when Tarvo quits",
                           "Default purpose", "Clear Preferences"}));
    QApplication::focusWidget()->clearFocus();
    for (const FocusMarks::Stop& stop : stops) {
        EXPECT_TRUE(FocusMarks::showedTheRing(stop))
            << stop.control->accessibleName().toStdString() << " shows no clear mark of the focus";
    }

    TRButton* general = screen->generalBtn();
    const QImage unfocused = general->grab().toImage();
    QTest::mouseClick(general, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), general);
    EXPECT_EQ(general->grab().toImage(), unfocused);
}

TEST_F(SettingViewControllerTest, EachListChoosesARowByItsAccessibleActionAndByDownAndReturn) {
    for (const ListCase& c : listCases()) {
        SCOPED_TRACE(c.name);
        freshScreen(c);
        // A row's accessible action: that row is stored and the list closes.
        QTableWidget* list = openList(c);
        EXPECT_EQ(QApplication::focusWidget(), list) << "the open list has the keyboard";
        // Its rows as assistive technology reads them: named by their text, chosen, not checked.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
        ASSERT_EQ(accessible->childCount(), c.values.size());
        for (int row = 0; row < c.values.size(); ++row) {
            QAccessibleInterface* item = accessible->child(row);
            EXPECT_EQ(item->role(), QAccessible::ListItem);
            EXPECT_EQ(item->text(QAccessible::Name), c.values.at(row));
            EXPECT_EQ(item->childCount(), 0) << row;
            EXPECT_FALSE(item->state().checkable) << row;
        }
        EXPECT_TRUE(
            AccessibleActions::perform(AccessibleActions::child(list, 2), AccessibleActions::press()));
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(stored(c), QVariant(c.values.at(2)));
        EXPECT_EQ(c.opener()->text(), c.values.at(2));

        // Up and Return from the chosen row: the row before it is stored, and the keyboard goes back
        // to the list's button.
        list = openList(c);
        press(Qt::Key_Up);
        EXPECT_TRUE(list->isVisible()) << "an arrow only moves within the list";
        EXPECT_EQ(stored(c), QVariant(c.values.at(2)));
        press(Qt::Key_Return);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(stored(c), QVariant(c.values.at(1)));
        EXPECT_EQ(QApplication::focusWidget(), c.opener());

        // Space chooses as Return does; Down moves back.
        list = openList(c);
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        press(Qt::Key_Down);
        press(Qt::Key_Space);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(stored(c), QVariant(c.values.at(1)));
    }
}

// A screen reader on a drop-down's button hears its present choice beside its name, as a sighted user
// reads the title; opened, the list puts the keyboard on the chosen row, which reads as selected
// and is the focus the reader is told of.
TEST_F(SettingViewControllerTest, EachDropDownTellsItsChoiceAndOpensOnItsRowMarkedChosen) {
    for (const ListCase& c : listCases()) {
        SCOPED_TRACE(c.name);
        freshScreen(c);
        for (const int chosen : {2, 1}) {
            SCOPED_TRACE(chosen);
            QTableWidget* list = openList(c);
            ASSERT_TRUE(AccessibleActions::perform(AccessibleActions::child(list, chosen),
                                                   AccessibleActions::press()));
            ASSERT_FALSE(list->isVisible());
            QAccessibleInterface* button = QAccessible::queryAccessibleInterface(c.opener());
            EXPECT_EQ(button->text(QAccessible::Name), QString::fromLatin1(c.caption));
            EXPECT_EQ(button->text(QAccessible::Description), c.values.at(chosen))
                << "the choice is not told";

            const ListeningBridge::Listening bridge;
            list = openList(c);
            EXPECT_EQ(list->currentIndex().row(), chosen) << "the keyboard is not on the chosen row";
            for (int row = 0; row < c.values.size(); ++row) {
                const QAccessible::State state = AccessibleActions::child(list, row)->state();
                EXPECT_EQ(bool(state.selected), row == chosen) << row;
                EXPECT_EQ(bool(state.focused), row == chosen) << row;
            }
            const std::optional<ListeningBridge::Event> focus = ListeningBridge::last(QAccessible::Focus);
            ASSERT_TRUE(focus) << "no focus was told";
            EXPECT_EQ(focus->object, list);
            EXPECT_EQ(focus->name, c.values.at(chosen)) << "the last focus told is not the chosen row";
            press(Qt::Key_Escape);
            ASSERT_FALSE(list->isVisible());
        }
    }
}

TEST_F(SettingViewControllerTest, EachListClosesOnEscapeAndWhenTheFocusLeavesStoringNothing) {
    for (const ListCase& c : listCases()) {
        SCOPED_TRACE(c.name);
        freshScreen(c);
        const QVariant before = stored(c);
        // Escape after moving: closed, nothing stored, the keyboard back on the list's button.
        QTableWidget* list = openList(c);
        press(Qt::Key_Down);
        press(Qt::Key_Escape);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), c.opener());
        EXPECT_EQ(stored(c), before);
        // Where Tab leads from the list's button while no list is open.
        press(Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        ASSERT_NE(next, c.opener());

        struct Leave {
            const char* what;
            std::function<void()> act;
            std::function<QWidget*()> focus; // where the keyboard is afterwards
        };
        const Leave leaves[] = {
            {"Tab", [] { press(Qt::Key_Tab); }, [next] { return next; }},
            {"Shift+Tab", [] { press(Qt::Key_Backtab, Qt::ShiftModifier); }, c.opener},
            {"Ctrl+Tab", [] { press(Qt::Key_Tab, Qt::ControlModifier); }, [next] { return next; }},
            {"another control takes the focus", [next] { next->setFocus(Qt::MouseFocusReason); },
             [next] { return next; }},
        };
        for (const Leave& leave : leaves) {
            SCOPED_TRACE(leave.what);
            list = openList(c);
            press(Qt::Key_Down);
            leave.act();
            EXPECT_FALSE(list->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), leave.focus());
            EXPECT_EQ(stored(c), before) << "nothing chosen";
            EXPECT_TRUE(list->selectedItems().isEmpty());
        }
    }
}

TEST_F(SettingViewControllerTest, ClearPreferencesClearsOnlyAfterTheSecondSheetAndRemovesTheLoginItem) {
    UserDefaults& defaults = UserDefaults::standard();
    show();
    screen->launchOnSystemStart()->click();
    screen->redialButton()->click();
    screen->ipsecBtn()->click();
    defaults.set(QStringLiteral("favoriteLocationCountryIDsArray"), QVariantList{qint64(4)});
    defaults.set(QStringLiteral("selected_mood_type"), QStringLiteral("Streaming"));
    loginItemCalls.clear();

    // Cancelled: nothing is cleared.
    screen->clearPreferencesButton()->click();
    ASSERT_EQ(window->sheets.size(), 1);
    EXPECT_EQ(window->sheets.at(0).title, QStringLiteral("Clear Preferences"));
    EXPECT_EQ(window->sheets.at(0).message,
              QStringLiteral("Are you sure you want to clear your preferences?"));
    EXPECT_EQ(window->sheets.at(0).options.value(QStringLiteral("secondary_button")), QVariant(true));
    window->close(0);
    clock.advance(1000);
    EXPECT_TRUE(window->sheets.isEmpty());
    EXPECT_TRUE(defaults.contains(QStringLiteral("setting_redial_check")));

    // Confirmed: the second sheet half a second later; its closing clears.
    screen->clearPreferencesButton()->click();
    window->close(1);
    clock.advance(499);
    EXPECT_TRUE(window->sheets.isEmpty());
    clock.advance(1);
    ASSERT_EQ(window->sheets.size(), 1);
    EXPECT_EQ(window->sheets.at(0).message, QStringLiteral("Your Preferences has been cleared."));
    EXPECT_EQ(window->sheets.at(0).options.value(QStringLiteral("secondary_button")), QVariant(false));
    EXPECT_TRUE(defaults.contains(QStringLiteral("setting_launch_startup_check")));
    EXPECT_TRUE(loginItemCalls.isEmpty());
    window->close(1);

    auto file = reread();
    for (const char* key :
         {"setting_redial_check", "setting_launch_startup_check", "selected_protocol",
          "selected_protocol_slug", "selected_protocol_id", "favoriteLocationCountryIDsArray"}) {
        EXPECT_FALSE(file->contains(QString::fromLatin1(key))) << key;
    }
    EXPECT_EQ(file->object(QStringLiteral("selected_mood_type")), QVariant(QStringLiteral("Streaming")));
    EXPECT_EQ(loginItemCalls, QList<bool>{false});
}

// What the user can see and what the next launch reads after operating a control: the defaults
// file, every check mark, the shown tab, the protocol list's state and the autostart entry.
struct Outcome {
    QVariantMap defaults;
    QList<bool> checkMarks;
    int tab = -1;
    bool protocolListEnabled = false;
    bool autostartEntry = false;
    QList<bool> loginItemCalls;

    bool operator==(const Outcome& other) const {
        // Compared element by element: QList's own comparison hands memcmp a null pointer for two
        // empty lists, which the undefined-behaviour sanitizer reports.
        const auto same = [](const QList<bool>& a, const QList<bool>& b) {
            return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin());
        };
        return defaults == other.defaults && same(checkMarks, other.checkMarks) && tab == other.tab &&
               protocolListEnabled == other.protocolListEnabled && autostartEntry == other.autostartEntry &&
               same(loginItemCalls, other.loginItemCalls);
    }
};

void PrintTo(const Outcome& o, std::ostream* out) {
    QStringList keys;
    for (auto it = o.defaults.cbegin(); it != o.defaults.cend(); ++it) {
        keys << it.key() + QLatin1Char('=') + it.value().toString();
    }
    QStringList marks;
    for (bool mark : o.checkMarks) {
        marks << (mark ? QStringLiteral("1") : QStringLiteral("0"));
    }
    *out << "{defaults " << keys.join(QLatin1Char(' ')).toStdString() << "; marks "
         << marks.join(QString()).toStdString() << "; tab " << o.tab << "; list " << o.protocolListEnabled
         << "; entry " << o.autostartEntry << "; login item " << o.loginItemCalls.size() << "}";
}

class SettingsAccessibleActionsTest : public SettingViewControllerTest {
protected:
    void SetUp() override {
        SettingViewControllerTest::SetUp();
        // The program's own login-item switch: the autostart entry is written and removed.
        LoginItemSwitch::setHandler([this](bool on) {
            loginItemCalls.append(on);
            DelegateTestSupport::delegate()->setLaunchAtLogin(on);
            return QFileInfo::exists(autostartPath()) == on;
        });
        QFile::remove(autostartPath());
    }
    void TearDown() override {
        SettingViewControllerTest::TearDown();
        QFile::remove(autostartPath());
    }
    static QString autostartPath() { return LoginItem::autostartPath(Config::launcherAppId()); }

    QList<QAbstractButton*> checkables() const {
        return {screen->redialButton(),         screen->launchOnSystemStart(),
                screen->autoConnect(),          screen->disconnectVPN(),
                screen->automaticProtoButton(), screen->generalBtn(),
                screen->connectionBtn(),        screen->iksBtn()};
    }
    Outcome outcome() {
        Outcome o;
        o.defaults = reread()->dictionaryRepresentation();
        for (QAbstractButton* button : checkables()) {
            EXPECT_EQ(button->isChecked(), AccessibleActions::checked(button))
                << button->text().toStdString();
            o.checkMarks.append(button->isChecked());
        }
        o.tab = screen->tabView()->currentIndex();
        o.protocolListEnabled = screen->protocolListButton()->isEnabled();
        o.autostartEntry = QFileInfo::exists(autostartPath());
        o.loginItemCalls = loginItemCalls;
        return o;
    }
    // From a fresh install: the screen shown (at the control's page, where one is given), then the
    // control operated twice; what each time left.
    QList<Outcome> operateTwice(const std::function<QAbstractButton*()>& control,
                                const std::function<void(QAbstractButton*)>& operate,
                                const std::function<void()>& openPage) {
        screen.reset();
        UserDefaults::standard().removePersistentDomain();
        QFile::remove(autostartPath());
        loginItemCalls.clear();
        show();
        if (openPage) {
            openPage();
        }
        QList<Outcome> outcomes{outcome()};
        for (int time = 0; time < 2; ++time) {
            QAbstractButton* button = control();
            int clicks = 0;
            const QMetaObject::Connection counting =
                QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
            operate(button);
            QObject::disconnect(counting);
            EXPECT_EQ(clicks, 1) << "one clicked per action";
            outcomes.append(outcome());
        }
        return outcomes;
    }
};

TEST_F(SettingsAccessibleActionsTest, EveryCheckableControlDoesThroughItsActionsWhatAClickDoes) {
    struct Case {
        const char* name;
        std::function<QAbstractButton*()> control;
        const char* key;                     // stored by the control, or empty
        bool changes;                        // a click from the state at first show changes something
        std::function<void()> openPage = {}; // the page the control is on, when not the first
    };
    const Case cases[] = {
        {"redial", [this] { return screen->redialButton(); }, "setting_redial_check", true},
        {"launch at login", [this] { return screen->launchOnSystemStart(); }, "setting_launch_startup_check",
         true},
        {"connect at start", [this] { return screen->autoConnect(); }, "setting_autoconnect_launch_check",
         true},
        {"disconnect on quit", [this] { return screen->disconnectVPN(); }, "setting_disconnect_VPN_check",
         true},
        {"automatic protocol", [this] { return screen->automaticProtoButton(); }, "", true,
         [this] { screen->connectionBtn()->click(); }},
        {"general tab (already chosen)", [this] { return screen->generalBtn(); }, "", false},
        {"protocol tab", [this] { return screen->connectionBtn(); }, "", true},
        {"security tab", [this] { return screen->iksBtn(); }, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Outcome> clicked = operateTwice(
            c.control, [](QAbstractButton* b) { b->click(); }, c.openPage);
        ASSERT_EQ(clicked.size(), 3);
        EXPECT_EQ(clicked.at(1) != clicked.at(0), c.changes);
        for (const QString& action : {AccessibleActions::toggle(), AccessibleActions::press()}) {
            SCOPED_TRACE(action.toStdString());
            const QList<Outcome> acted = operateTwice(
                c.control,
                [&action](QAbstractButton* b) { EXPECT_TRUE(AccessibleActions::perform(b, action)); },
                c.openPage);
            EXPECT_EQ(acted, clicked);
        }
        if (*c.key) {
            const QString key = QString::fromLatin1(c.key);
            EXPECT_EQ(clicked.at(1).defaults.value(key), QVariant(true));
            EXPECT_EQ(clicked.at(2).defaults.value(key), QVariant(false));
        }
    }
    // Launch at login writes the autostart entry and removes it again.
    const QList<Outcome> launch = operateTwice(
        [this] { return screen->launchOnSystemStart(); },
        [](QAbstractButton* b) { AccessibleActions::perform(b, AccessibleActions::toggle()); }, {});
    EXPECT_EQ(
        (QList<bool>{launch.at(0).autostartEntry, launch.at(1).autostartEntry, launch.at(2).autostartEntry}),
        (QList<bool>{false, true, false}));
    EXPECT_EQ(launch.at(2).loginItemCalls, (QList<bool>{true, false}));
    // The automatic protocol box, taken off, opens the protocol list; the tab buttons show their tab.
    const QList<Outcome> automatic =
        operateTwice([this] { return screen->automaticProtoButton(); },
                     [](QAbstractButton* b) { AccessibleActions::perform(b, AccessibleActions::toggle()); },
                     [this] { screen->connectionBtn()->click(); });
    EXPECT_EQ((QList<bool>{automatic.at(0).protocolListEnabled, automatic.at(1).protocolListEnabled,
                           automatic.at(2).protocolListEnabled}),
              (QList<bool>{false, true, false}));
    const QList<Outcome> security = operateTwice(
        [this] { return screen->iksBtn(); },
        [](QAbstractButton* b) { AccessibleActions::perform(b, AccessibleActions::toggle()); }, {});
    EXPECT_EQ(security.at(1).tab, 2);
    EXPECT_EQ(security.at(2).tab, 2);
    EXPECT_TRUE(security.at(2).checkMarks.at(7)) << "the chosen tab button stays marked";
}

TEST_F(SettingsAccessibleActionsTest, LoadingStoredValuesReportsNothing) {
    for (const char* key : {"setting_redial_check", "setting_launch_startup_check",
                            "setting_autoconnect_launch_check", "setting_disconnect_VPN_check"}) {
        UserDefaults::standard().set(QString::fromLatin1(key), true);
    }
    UserDefaults::standard().set(QStringLiteral("selected_protocol"), QStringLiteral("Automatic"));
    const QVariantMap before = reread()->dictionaryRepresentation();
    screen = std::make_unique<SettingViewController>(SettingViewController::ProtocolSource{}, clock);
    screen->view(); // the controls are made with the view
    int clicks = 0;
    for (QAbstractButton* button : checkables()) {
        QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    }
    screen->view()->resize(800, 600);
    screen->view()->show();
    appeared();
    for (QAbstractButton* box : {static_cast<QAbstractButton*>(screen->redialButton()),
                                 static_cast<QAbstractButton*>(screen->launchOnSystemStart()),
                                 static_cast<QAbstractButton*>(screen->autoConnect()),
                                 static_cast<QAbstractButton*>(screen->disconnectVPN()),
                                 static_cast<QAbstractButton*>(screen->automaticProtoButton())}) {
        EXPECT_TRUE(AccessibleActions::checked(box)) << box->text().toStdString();
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(loginItemCalls.isEmpty()) << "the login item is not switched by showing its state";
    EXPECT_FALSE(QFileInfo::exists(autostartPath()));
    const QVariantMap after = reread()->dictionaryRepresentation();
    for (const char* key :
         {"setting_redial_check", "setting_launch_startup_check", "setting_autoconnect_launch_check",
          "setting_disconnect_VPN_check", "selected_protocol"}) {
        EXPECT_EQ(after.value(QString::fromLatin1(key)), before.value(QString::fromLatin1(key))) << key;
    }
}

} // namespace
