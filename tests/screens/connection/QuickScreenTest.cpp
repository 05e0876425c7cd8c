// The quick-connect screen offscreen over a small catalogue: the stored choice it shows and writes
// back (titles, flags and keys), the connect click that hands the choice to the connecting phase
// once, the network check and the sign-in gate before it, the side-menu shortcut, the sign-out, the
// default protocol and the reload of the location pop-up list, and the rounded containers.
#include "ContainerLooks.h"
#include "GatedText.h"
#include "OfflineNetwork.h"
#include "ServersTestSupport.h"
#include "api/analytics/MixpanelManager.h"
#include "app/Storyboard.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "screens/connection/ConnectionScenes.h"
#include "screens/connection/QuickViewController.h"
#include "screens/servers/CountryCityViewPopupController.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/ImportCatalogue.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "vpn/AppManager.h"
#include "vpn/MainScreenSwitch.h"

#include <QAccessible>
#include <QMainWindow>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Runs the quick-connect screen over the small catalogue and inspects what it leaves behind: the
// stored defaults, the shared connection object and the recorded phases, sign-in requests and menu
// rows. Tests call store(), then makeScreen(), because loading the view is what reads the stored
// choice; those that click also call appear(), because the connect click is in place only once the
// screen has appeared.
class QuickScreenTest : public ServersTestSupport::CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        // The manager is shared by the whole process, so a choice left by an earlier test would
        // otherwise still be set here.
        AppManager::shared().connectionObject = ConnectionClass{};
    }

    // The screen works on the base fixture's catalogue, so it goes before the base tears that
    // down. Deleting a null screen is harmless when a test made none.
    void TearDown() override {
        host.hide();
        delete screen;
        CatalogueFixture::TearDown();
    }

    // Makes the screen (its view loads, which shows the stored choice).
    void makeScreen() {
        screen = new QuickViewController(m_catalogue);
        // With no tunnel behind the screen, a click shows only in the recorded phases.
        screen->setSdkProvider([] { return nullptr; });
        screen->setMenuSelector([this](int row) { menuRows.append(row); });
        // The first view() call loads the screen, so the two setters above must come before it.
        // The main window takes ownership of its central widget.
        host.setCentralWidget(screen->view());
        host.resize(640, 520);
    }

    // Shows the window and waits for the connect click to be installed, which the tests take as
    // the sign that the screen has appeared. After a hide it works again, since each appearance
    // puts a used click back.
    void appear() {
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return screen->isConnectClickInstalled(); }))
            << "the screen did not appear";
    }

    // Adds to the defaults without clearing them, so several calls build up one state and keys
    // from earlier calls stay. Values keep their variant type, which lets a case store an id as
    // text.
    static void store(const QVariantMap& values) {
        for (auto it = values.begin(); it != values.end(); ++it) {
            UserDefaults::standard().set(it.key(), it.value());
        }
    }

    QList<int> menuRows;
    QMainWindow host;
    // Owned by the fixture. Looping tests delete it and call makeScreen() again, so it dangles
    // only between those two lines.
    QuickViewController* screen = nullptr;
};

// Each case stores a choice, builds a fresh screen and checks both what is shown and what is
// written back. A choice the screen cannot show, such as a channel or an unknown country, is
// replaced in the defaults by Smart Connect.
TEST_F(QuickScreenTest, StoredChoiceIsShownAndWrittenBack) {
    struct Case {
        const char* what;
        QVariantMap stored;
        const char* title;
        const char* image;
        const char* type;
        std::optional<qint64> countryId; // stored as an integer, or absent
        bool automatic;
    };
    // The city case stores no country id, yet expects 1: city 11 is Frankfurt, and its country's
    // id is written along with it. The channel case stores country 1 and expects it gone.
    const std::vector<Case> cases{
        {"a country by number",
         {{"selected_server_type", "Country"}, {"selected_country_id", 1}},
         "Germany",
         "de",
         "Country",
         1,
         false},
        {"a country id stored as text",
         {{"selected_server_type", "Country"}, {"selected_country_id", "3"}},
         "Greece",
         "gr",
         "Country",
         3,
         false},
        {"a city",
         {{"selected_server_type", "City"}, {"selected_city_id", 11}},
         "Frankfurt - DE",
         "de",
         "City",
         1,
         false},
        {"a channel becomes Smart Connect",
         {{"selected_server_type", "Channel"}, {"selected_country_id", 1}},
         "Automatic",
         "ic_globe",
         "Smart Connect",
         std::nullopt,
         true},
        {"a purpose becomes Smart Connect",
         {{"selected_server_type", "Purpose"}},
         "Automatic",
         "ic_globe",
         "Smart Connect",
         std::nullopt,
         true},
        {"a country the catalogue lacks",
         {{"selected_server_type", "Country"}, {"selected_country_id", 999}},
         "Automatic",
         "ic_globe",
         "Smart Connect",
         std::nullopt,
         true},
        {"a country id out of range",
         {{"selected_server_type", "Country"}, {"selected_country_id", 70000}},
         "Automatic",
         "ic_globe",
         "Smart Connect",
         std::nullopt,
         true},
        {"nothing stored", {}, "Automatic", "ic_globe", "Smart Connect", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous screen wrote its own keys back, so without this the case with nothing
        // stored would find an earlier choice.
        UserDefaults::standard().removePersistentDomain();
        store(c.stored);
        delete screen;
        makeScreen();
        EXPECT_EQ(screen->actionButton()->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(screen->countryImageName(), QString::fromLatin1(c.image));
        EXPECT_EQ(stored("selected_server_type").toString(), QString::fromLatin1(c.type));
        // The shared connection object must agree with the defaults, because the connecting phase
        // takes the choice from it.
        EXPECT_EQ(AppManager::shared().connectionObject.selectedServerType, QString::fromLatin1(c.type));
        EXPECT_EQ(DefaultsKeys::selectedCountryAutomatic.isTrue(), c.automatic);
        const QVariant countryId = stored("selected_country_id");
        if (c.countryId) {
            // The id stored as the text "3" must come back as the integer 3, so the type is
            // checked besides the value; toLongLong() alone would accept the text too.
            EXPECT_EQ(countryId.typeId(), QMetaType::LongLong) << "written as a number";
            EXPECT_EQ(countryId.toLongLong(), *c.countryId);
        } else {
            // A fallback also removes the old country's keys. Left behind, id 999 or 70000 would
            // sit beside a Smart Connect type.
            EXPECT_FALSE(countryId.isValid());
            EXPECT_FALSE(stored("selected_country_name").isValid());
            EXPECT_FALSE(stored("App_SelectedCountry").isValid());
        }
    }
}

TEST_F(QuickScreenTest, ACityChoiceStoresItsCountryAndCityKeys) {
    // Only the type and the city id are given; every name, slug and flag checked below has to come
    // from the catalogue.
    store({{"selected_server_type", "City"}, {"selected_city_id", 11}});
    makeScreen();
    EXPECT_EQ(stored("selected_country_slug").toString(), QStringLiteral("germany"));
    EXPECT_EQ(stored("selected_country_name").toString(), QStringLiteral("Germany"));
    EXPECT_EQ(stored("selected_country_flag").toString(), QStringLiteral("DE"));
    EXPECT_EQ(stored("App_SelectedCountrySlug").toString(), QStringLiteral("germany"));
    EXPECT_EQ(stored("selected_city_id").toLongLong(), 11);
    EXPECT_EQ(stored("selected_city_name").toString(), QStringLiteral("Frankfurt"));
    EXPECT_EQ(stored("App_SelectedCity").toString(), QStringLiteral("Frankfurt"));
    const ConnectionClass& choice = AppManager::shared().connectionObject;
    // Both pointers are dereferenced next, so a missing one must end the test here.
    ASSERT_TRUE(choice.selectedCity && choice.selectedCountry);
    EXPECT_EQ(choice.selectedCity->city_id(), 11);
    EXPECT_EQ(choice.selectedCountry->country_id(), 1);

    // A country choice forgets the city.
    store({{"selected_server_type", "Country"}, {"selected_country_id", 5}});
    // Reads the defaults again on the same screen. City 11 is still stored at this point, since
    // store() only adds keys, so its absence below shows that the country choice removed it.
    screen->showStoredChoice();
    EXPECT_EQ(screen->actionButton()->title(), QStringLiteral("Australia"));
    EXPECT_FALSE(stored("selected_city_id").isValid());
    EXPECT_FALSE(stored("App_SelectedCity").isValid());
}

// Follows the click through its whole life: the first use starts the connecting phase and removes
// it, a second does nothing, and a new appearance installs it again.
TEST_F(QuickScreenTest, OneClickHandsTheChoiceToTheConnectingPhaseOnce) {
    struct Case {
        const char* what;
        QVariantMap stored;
        const char* type;
        const char* purpose;
    };
    // The purpose follows the resolved choice, not the stored type: the channel has already become
    // Smart Connect when the click comes, while a country or city counts as Quick Connect.
    const std::vector<Case> cases{
        {"country",
         {{"selected_server_type", "Country"}, {"selected_country_id", 1}},
         "Country",
         "Quick Connect"},
        {"city", {{"selected_server_type", "City"}, {"selected_city_id", 51}}, "City", "Quick Connect"},
        {"automatic", {{"selected_server_type", "Channel"}}, "Smart Connect", "Smart Connect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults::standard().removePersistentDomain();
        store(c.stored);
        // The client id gets the click past the sign-in gate. The download flag starts as true so
        // that the click's change to false can be seen.
        store({{"iClientId", 42}, {"App_IsSecureDownloadingEnabled", true}});
        // The fixture's list lives through all the cases, and the checks below count from zero.
        phases.clear();
        delete screen;
        makeScreen();
        appear();

        // Emitting the signal runs directly connected slots before it returns, so the results are
        // checked at once, with no waiting.
        emit screen->connectButtonView()->clicked();
        EXPECT_EQ(phases, QList<ConnectionPhase>{ConnectionPhase::Connecting});
        EXPECT_EQ(AppManager::shared().connectionObject.selectedServerType, QString::fromLatin1(c.type));
        EXPECT_EQ(stored("App_SelectedPurpose").toString(), QString::fromLatin1(c.purpose));
        EXPECT_EQ(stored("App_IsSecureDownloadingEnabled"), QVariant(false));
        // Still 1 in later cases, although each earlier case started two connecting phases on the
        // same shared manager: the count does not add up from case to case.
        EXPECT_EQ(AppManager::shared().sessionDials().connectionAttempts, 1);

        emit screen->connectButtonView()->clicked();
        EXPECT_EQ(phases.size(), 1) << "the click was removed by the first one";

        // Shown again: the click is back.
        host.hide();
        // The wait in here passes only if the new appearance has put the click back.
        appear();
        emit screen->connectButtonView()->clicked();
        EXPECT_EQ(phases.size(), 2);
        // Hidden so that appear() in the next case is a real showing again.
        host.hide();
    }
}

// No client id is stored, so the click stops at the gate: no phase begins and no purpose is
// written. The click stays installed, so it can be used again after signing in.
TEST_F(QuickScreenTest, WithoutASignedInUserTheClickAsksForTheSignIn) {
    store({{"selected_server_type", "Country"}, {"selected_country_id", 1}});
    makeScreen();
    appear();
    emit screen->connectButtonView()->clicked();
    EXPECT_EQ(loginRequests, 1);
    EXPECT_TRUE(phases.isEmpty());
    EXPECT_FALSE(stored("App_SelectedPurpose").isValid());
    EXPECT_TRUE(screen->isConnectClickInstalled());
}

// The signed-out case fixes the order of the checks: were the sign-in gate asked first, its
// request count would be 1 while offline.
TEST_F(QuickScreenTest, OfflineTheClickNeitherDialsNorAsksForTheSignIn) {
    const struct {
        const char* what;
        bool signedIn;
    } cases[] = {{"signed in", true}, {"signed out: the network is checked first", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults::standard().removePersistentDomain();
        store({{"selected_server_type", "Country"}, {"selected_country_id", 1}});
        if (c.signedIn) {
            store({{"iClientId", 42}});
        }
        phases.clear();
        loginRequests = 0;
        delete screen;
        makeScreen();
        appear();
        {
            // The network is down only while this object lives; the closing brace brings it back
            // for the click that follows.
            const OfflineNetwork offline;
            emit screen->connectButtonView()->clicked();
            EXPECT_TRUE(phases.isEmpty());
            EXPECT_EQ(loginRequests, 0);
            EXPECT_FALSE(stored("App_SelectedPurpose").isValid());
            EXPECT_TRUE(screen->isConnectClickInstalled());
        }
        // Back online, the same click goes on as it would have.
        emit screen->connectButtonView()->clicked();
        // Exactly one outcome is allowed, and the next line tells which: signed in gives one phase
        // and no request (1 + 0), signed out gives none and one (0 + 1).
        EXPECT_EQ(phases.size() + loginRequests, 1);
        EXPECT_EQ(phases.isEmpty(), !c.signedIn);
        host.hide();
    }
}

TEST_F(QuickScreenTest, LocationButtonOpensTheLocationsRow) {
    makeScreen();
    appear();
    // The screen does not open the locations itself; it passes a row to the menu selector, which
    // makeScreen() replaced with a recorder.
    screen->actionButton()->click();
    EXPECT_EQ(menuRows, QList<int>{QuickViewController::locationsMenuRow});
}

TEST_F(QuickScreenTest, SignOutMakesTheChoiceAutomaticUntilAStoredCountryWins) {
    store({{"selected_server_type", "Country"}, {"selected_country_id", 1}});
    makeScreen();
    // The screen is loaded but never shown in this test, so the sign-out has to take effect
    // without an appearance.
    NotificationCenter::defaultCenter().post(QStringLiteral("USER_LOGOUT"));
    EXPECT_TRUE(DefaultsKeys::selectedCountryAutomatic.isTrue());
    // The sign-out left the stored type and country in place, so reading them again brings Germany
    // back and clears the automatic flag.
    screen->showStoredChoice();
    EXPECT_FALSE(DefaultsKeys::selectedCountryAutomatic.value());
    EXPECT_EQ(screen->actionButton()->title(), QStringLiteral("Germany"));
}

TEST_F(QuickScreenTest, AppearanceKeepsTheDefaultProtocolAndTheListsOfTheSelectedProtocol) {
    makeScreen();
    // Removed after the view has loaded, so the slug found below must have been written by the
    // appearance.
    UserDefaults::standard().remove(QStringLiteral("default_protocol_slug"));
    appear();
    EXPECT_EQ(stored("default_protocol_slug").toString(), QStringLiteral("ikev2"));
    EXPECT_EQ(stored("default_protocol_id").toLongLong(), 1);
    EXPECT_EQ(screen->totalCountries().size(), 5) << "the countries of IKEv2";
    EXPECT_FALSE(screen->totalCities().isEmpty());

    // A protocol without countries keeps the lists.
    const int cities = int(screen->totalCities().size());
    // The catalogue has no countries for protocol 77. The reload must then keep the five countries
    // and the cities it had, not leave the lists empty.
    UserDefaults::standard().set(QStringLiteral("selected_protocol_id"), qint64(77));
    screen->reloadLists();
    EXPECT_EQ(screen->totalCountries().size(), 5);
    EXPECT_EQ(screen->totalCities().size(), cities);
}

TEST_F(QuickScreenTest, TheCatalogueReloadRebuildsThePopUpListFromItsFirstRow) {
    makeScreen();
    // Counts the requests for cells and passes each on to the default implementation, so the table
    // is still filled as usual.
    struct CountingCells : QObject, TableViewDelegate {
        QWidget* cellView(QTableWidget* table) override {
            ++made;
            return TableViewDelegate::cellView(table);
        }
        int made = 0;
    } cells;
    CountryCityViewPopupController* popup = screen->contentVC();
    // Set before view() is first called, so that the first build is counted too: five countries,
    // five cells.
    popup->setTableDelegateObject(&cells);
    QWidget* list = popup->view();
    // Too low for five rows, which gives the table something to scroll.
    list->resize(220, 90);
    list->show();
    QTableWidget* table = popup->tableviewCountries();
    ASSERT_EQ(cells.made, 5);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return table->verticalScrollBar()->maximum() > 0; }));
    table->scrollToBottom();
    // Without a scrolled start, the final check for position 0 would pass even if the reload never
    // moved the list.
    ASSERT_GT(table->verticalScrollBar()->value(), 0);

    NotificationCenter::defaultCenter().post(QStringLiteral("RELOAD_DATA"));
    // Five cells from the first build and five from the reload. The row count stays at 5, so rows
    // are replaced, not appended.
    EXPECT_EQ(cells.made, 10) << "every row is asked for again";
    EXPECT_EQ(table->rowCount(), 5);
    EXPECT_EQ(table->verticalScrollBar()->value(), 0) << "the first row is in view";
    list->hide();
}

TEST_F(QuickScreenTest, TheWhiteContainersAreRoundedToAFifthOfTheirHeight) {
    makeScreen();
    appear();
    // The containers are found by object name, so renaming them in the screen means renaming them
    // here.
    for (const char* name : {"automaticButtonContainer", "actionButtonContainer"}) {
        ContainerLooks::expectRoundedToAFifthOfItsHeight(
            screen->view()->findChild<QWidget*>(QString::fromLatin1(name)), Qt::white);
    }
    ContainerLooks::expectLightGreyShadowLeftAndDown(
        screen->view()->findChild<QWidget*>(QStringLiteral("actionButtonContainer")));
}

TEST(ConnectionScenesTest, TheTabContainerFindsTheConnectionScreensByName) {
    // Must run before the storyboard is asked for a scene, as this is what makes the names known
    // to it.
    registerConnectionScenes();
    const std::vector<std::pair<const char*, const char*>> scenes{
        {"QuickViewController", "QuickViewController"},
        {"ConnectingViewController", "ConnectingViewController"},
        {"ConnectedViewController", "ConnectedViewController"},
    };
    for (const auto& [scene, className] : scenes) {
        std::unique_ptr<QObject> made(Storyboard::main().instantiateController(QString::fromLatin1(scene)));
        ASSERT_NE(made, nullptr) << scene;
        // The meta-object gives the class of the object really made, so a name registered for the
        // wrong screen is caught.
        EXPECT_STREQ(made->metaObject()->className(), className);
    }
}

// A catalogue country name with an "&" on the location button: the "&" is shown and makes no
// shortcut; assistive technology reads the name as the catalogue has it.
TEST_F(QuickScreenTest, ACountryNameWithAnAmpersandIsShownAndMakesNoShortcut) {
    // value(0) gives a null pointer when the list is empty, which the next line turns into a plain
    // failure.
    const std::shared_ptr<Countries> country = m_catalogue.countriesWithIds({5}).value(0);
    ASSERT_TRUE(country);
    // The name is changed before the screen is made, because the title is taken from the catalogue
    // when the stored choice is shown.
    country->set_country_name(GatedText::name(QStringLiteral("Bosnia&Herzegovina")));
    store({{"selected_server_type", "Country"}, {"selected_country_id", 5}});
    makeScreen();
    appear();
    TRButton* button = screen->actionButton();
    EXPECT_EQ(button->text(), QStringLiteral("Bosnia&&Herzegovina")) << "a doubled & is drawn as one";
    // With a single "&", Qt would take the letter after it as the mnemonic: "Bosnia&Herzegovina"
    // would lose its "&" and answer to Alt+H.
    EXPECT_TRUE(button->shortcut().isEmpty());
    QAccessibleInterface* location = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->text(QAccessible::Name), QStringLiteral("Bosnia&Herzegovina"));
}

// Nothing is stored here, so the location button has to be read out as the automatic choice.
TEST_F(QuickScreenTest, ConnectButtonIsReachableByAssistiveTechnology) {
    makeScreen();
    appear();
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(screen->connectButtonView());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Connect"));
    QAccessibleInterface* location = QAccessible::queryAccessibleInterface(screen->actionButton());
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->text(QAccessible::Name), QStringLiteral("Automatic"));
}

} // namespace
