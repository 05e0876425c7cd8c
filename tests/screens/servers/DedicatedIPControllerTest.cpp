// The dedicated-server screen offscreen: the host and address rules, the order of the click's
// refusals (network, sign-in, empty text, invalid text) and the keys of a manual pick.
#include "screens/servers/DedicatedIPController.h"

#include "DelegateTestSupport.h"
#include "TestSupport.h"
#include "api/analytics/MixpanelManager.h"
#include "app/AppDelegate.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "screens/servers/CountryCityViewPopupController.h"
#include "screens/servers/HostAddressValidation.h"
#include "vpn/AppManager.h"
#include "vpn/MainScreenSwitch.h"

#include <QAccessible>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kLoginNotification = QStringLiteral("Login_View_Controller_Notification");

TEST(HostAddressValidationTest, AcceptsLowerCaseHostNamesAndFourDottedDigitGroups) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"vpn.example.com", true},
        {"my-server.example.net", true},
        {"a1.b2-c3.io", true},
        {"Vpn.Example.com", false},   // capitals fail
        {"localhost", false},         // a single label
        {"host.c", false},            // a one-letter top level
        {"-host.example.com", false}, // a label that begins with a hyphen
        {"host-.example.com", false}, // or ends with one
        {"ho--st.example.com", false},
        {"host.example.c0m", false},
        {" vpn.example.com", false}, // tested as typed
        {"vpn.example.com ", false},
        {"vpn.example.com\n", false},
        {"10.0.0.1", true},
        {"999.999.999.999", true}, // the groups are not range-checked
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"1.2.3.1234", false},
        {"1.2.3.", false},
        {"\u0661.2.3.4", false}, // digits of other scripts are not ASCII digits
        {"1.2.3.4\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostAddressValidation::isValidHostOrIP(QString::fromUtf8(c.text)), c.valid) << c.text;
    }
}

class DedicatedIPControllerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { DelegateTestSupport::start(); }
    static void TearDownTestSuite() { DelegateTestSupport::stop(); }

    void SetUp() override {
        window = DelegateTestSupport::freshWindow();
        screen = std::make_unique<DedicatedIPController>([this] { return reachable; });
        screen->view()->resize(700, 500);
        screen->view()->show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return screen->hasClickGesture(); }));
        NotificationCenter::defaultCenter().addObserver(&observer, kLoginNotification,
                                                        [this](const Notification&) { ++loginRequests; });
        AppManager::shared().connectionObject = {};
        AppManager::shared().sessionDials().connectionAttempts = 7;
        phases = 0;
        MainScreenSwitch::setHandler([this](ConnectionPhase phase) {
            if (phase == ConnectionPhase::Connecting) {
                ++phases;
            }
        });
    }
    void TearDown() override {
        MainScreenSwitch::setHandler({});
        screen.reset();
    }

    // The account as a launch finds it in the defaults, signed in or not: no sign-in of the run
    // (those go through TestSupport::signInAs, as the sign-in screen's).
    void markSignedIn() { UserDefaults::standard().set(QStringLiteral("isUserLoggedIn"), true); }
    void type(const QString& text) { screen->txtField()->setStringValue(text); }
    void click() { QTest::mouseClick(screen->connectButtonView(), Qt::LeftButton); }

    RecordingWindowController* window = nullptr;
    std::unique_ptr<DedicatedIPController> screen;
    QObject observer;
    bool reachable = true;
    int loginRequests = 0;
    int phases = 0;
};

TEST_F(DedicatedIPControllerTest, EachRefusalComesInTurnAndChangesNothing) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(QStringLiteral("selected_server_type"), QStringLiteral("Country"));

    // No network comes first of all, even signed out.
    reachable = false;
    type(QStringLiteral("bad text"));
    click();
    ASSERT_EQ(window->sheets.size(), 1);
    EXPECT_EQ(window->sheets.at(0).message, QStringLiteral("No Internet Connection."));
    EXPECT_EQ(loginRequests, 0);
    window->close(1);

    // Signed out: the sign-in request before the text is looked at.
    reachable = true;
    click();
    EXPECT_EQ(loginRequests, 1);
    EXPECT_TRUE(window->sheets.isEmpty());

    markSignedIn();
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {Case{"", "Please provide host name."}, Case{"   \n\t", "Please provide host name."},
                          Case{" vpn.example.com", "Please provide a valid host or IP."},
                          Case{"VPN.EXAMPLE.COM", "Please provide a valid host or IP."}}) {
        type(QString::fromUtf8(c.text));
        click();
        ASSERT_EQ(window->sheets.size(), 1) << c.text;
        const auto& sheet = window->sheets.at(0);
        EXPECT_EQ(sheet.title, QStringLiteral("Error"));
        EXPECT_EQ(sheet.message, QString::fromUtf8(c.message)) << c.text;
        EXPECT_EQ(sheet.options.value(QStringLiteral("primary_button")), QVariant(true));
        EXPECT_EQ(sheet.options.value(QStringLiteral("secondary_button")), QVariant(false));
        window->close(1);
    }
    // Nothing was chosen and the button still answers.
    EXPECT_EQ(phases, 0);
    EXPECT_FALSE(AppManager::shared().connectionObject.selectedServerType.has_value());
    EXPECT_EQ(defaults.string(QStringLiteral("selected_server_type")), QStringLiteral("Country"));
    EXPECT_TRUE(screen->hasClickGesture());
}

TEST_F(DedicatedIPControllerTest, AManualPickStoresTheHostAndLeavesNoEarlierChoiceBehind) {
    markSignedIn();
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(QStringLiteral("selected_country_id"), qint64(12));
    defaults.set(QStringLiteral("selected_country_name"), QStringLiteral("Germany"));
    defaults.set(QStringLiteral("App_SelectedCountry"), QStringLiteral("Germany"));
    defaults.set(QStringLiteral("selected_city_id"), qint64(3));
    defaults.set(QStringLiteral("selected_channel_id"), qint64(5));
    defaults.set(QStringLiteral("selected_country_automatic"), true);

    type(QStringLiteral("999.999.999.999"));
    click();
    EXPECT_TRUE(window->sheets.isEmpty());
    EXPECT_EQ(phases, 1);

    const ConnectionClass& choice = AppManager::shared().connectionObject;
    EXPECT_EQ(choice.selectedServerType, QStringLiteral("Manual Connect"));
    EXPECT_EQ(choice.serverAddress, QStringLiteral("999.999.999.999"));
    EXPECT_FALSE(choice.selectedCountry || choice.selectedCity || choice.selectedChannel ||
                 choice.smartConnect || choice.selectedAdvanceFeature || choice.selectedPurpose);
    EXPECT_EQ(AppManager::shared().sessionDials().connectionAttempts, 1);
    EXPECT_EQ(AppManager::shared().selectedPurpose, QStringLiteral("Manual Dialing"));
    EXPECT_EQ(MixpanelManager::shared().sessionState().selectedServerType, QStringLiteral("Manual Connect"));

    // Read back from the file, as the next launch would.
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults reread(defaults.filePath());
    EXPECT_EQ(reread.object(QStringLiteral("selected_server_type")),
              QVariant(QStringLiteral("Manual Connect")));
    EXPECT_EQ(reread.object(QStringLiteral("App_SelectedPurpose")),
              QVariant(QStringLiteral("Manual Dialing")));
    EXPECT_TRUE(reread.holdsBool(QStringLiteral("selected_country_automatic")));
    EXPECT_FALSE(reread.boolValue(QStringLiteral("selected_country_automatic")));
    for (const char* key : {"selected_country_id", "selected_country_name", "App_SelectedCountry",
                            "selected_city_id", "selected_channel_id"}) {
        EXPECT_FALSE(reread.contains(QString::fromLatin1(key))) << key;
    }

    // The click gesture goes with the pick; the next appearance empties the field and brings a new one.
    EXPECT_FALSE(screen->hasClickGesture());
    click();
    EXPECT_EQ(phases, 1);
    screen->view()->hide();
    screen->view()->show();
    EXPECT_TRUE(screen->txtField()->stringValue().isEmpty());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return screen->hasClickGesture(); }));
}

TEST_F(DedicatedIPControllerTest, TheFieldAndButtonAreFoundByNameAndThePopoverRowHasItsTaggedParts) {
    EXPECT_EQ(screen->txtField()->accessibleName(), QStringLiteral("Host name or IP address"));
    EXPECT_EQ(screen->connectButtonView()->accessibleName(), QStringLiteral("Connect"));
    // On screen, the connect button plays its pop-up animation, and a press of assistive technology
    // clicks it like the mouse.
    EXPECT_EQ(screen->connectButtonView()->animView()->animationName(),
              QStringLiteral("connecting_button_popup"));
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(screen->connectButtonView());
    ASSERT_TRUE(button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(loginRequests, 1); // signed out: the click asks for the sign-in
    EXPECT_EQ(screen->popoverCell(nullptr), nullptr);
    QTableWidget table;
    std::unique_ptr<QWidget> cell(screen->popoverCell(&table));
    ASSERT_TRUE(cell);
    int image = 0;
    int text = 0;
    for (QLabel* label : cell->findChildren<QLabel*>()) {
        image += label->property("tag").toInt() == 100;
        text += label->property("tag").toInt() == 101;
    }
    EXPECT_EQ(image, 1);
    EXPECT_EQ(text, 1);
}

// The screen keeps a location pop-up list of its own and supplies its rows once its view has
// loaded; a supplier that goes leaves an empty list behind and is never asked again.
TEST_F(DedicatedIPControllerTest, SuppliesTheRowsOfItsOwnLocationPopUpList) {
    CountryCityViewPopupController* popup = screen->contentVC();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->parent(), screen.get());
    EXPECT_EQ(popup->tabledelegateObject(), static_cast<TableViewDelegate*>(screen.get()));
    popup->view();
    QTableWidget* rows = popup->tableviewCountries();
    ASSERT_EQ(rows->rowCount(), 5);
    for (int row = 0; row < rows->rowCount(); ++row) {
        QWidget* cell = rows->cellWidget(row, 0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->objectName(), "PopoverCountryCell");
        QStringList tags;
        for (QLabel* part : cell->findChildren<QLabel*>()) {
            tags.append(part->property("tag").toString());
        }
        EXPECT_EQ(tags, (QStringList{"100", "101"})) << row;
    }

    auto unloaded = std::make_unique<DedicatedIPController>([] { return true; });
    EXPECT_EQ(unloaded->contentVC()->tabledelegateObject(), nullptr) << "its view has not loaded";
    CountryCityViewPopupController other;
    other.view();
    other.setTableDelegateObject(unloaded.get());
    EXPECT_EQ(other.tableviewCountries()->rowCount(), 5);
    unloaded.reset();
    EXPECT_EQ(other.tabledelegateObject(), nullptr);
    EXPECT_EQ(other.tableviewCountries()->rowCount(), 0);
    other.reloadData();
    EXPECT_EQ(other.tableviewCountries()->rowCount(), 0);
    other.setTableDelegateObject(screen.get());
    EXPECT_EQ(other.tableviewCountries()->rowCount(), 5);
    other.setTableDelegateObject(nullptr);
    EXPECT_EQ(other.tableviewCountries()->rowCount(), 0);
}

} // namespace
