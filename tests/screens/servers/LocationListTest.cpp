// The location screen over the small catalogue fixture: its rows and their order, the keys of each
// kind of pick, favourites, search, the signed-out pick, and how it reaches assistive technology.
#include "AccessibleActions.h"
#include "FocusMarks.h"
#include "ServersTestSupport.h"
#include "TestSupport.h"
#include "app/Storyboard.h"
#include "platform/AccountSession.h"
#include "screens/servers/CountryTableModel.h"
#include "screens/servers/CountryTableView.h"
#include "screens/servers/LocationViewContoller.h"
#include "screens/servers/ServersScenes.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "vpn/AppManager.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace ServersTestSupport;

namespace {

using List = LocationViewContoller::PurposeType;

class LocationListTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        screen = std::make_unique<LocationViewContoller>(m_catalogue);
        screen->view()->resize(420, 640);
        screen->view()->show();
        ASSERT_TRUE(TestSupport::waitForExposedWindow(screen->view()));
    }
    void TearDown() override {
        screen.reset();
        CatalogueFixture::TearDown();
    }

    QStringList rows() const {
        QStringList titles;
        const auto* model = screen->tableView()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            titles.append(model->index(r, 0).data().toString());
        }
        return titles;
    }
    QRect rowRect(int row) const {
        auto* table = screen->tableView();
        return table->visualRect(table->model()->index(row, 0));
    }
    void clickRow(int row) {
        QTest::mouseClick(screen->tableView()->viewport(), Qt::LeftButton, {},
                          rowRect(row).center() - QPoint(100, 0));
    }
    void clickStar(int row) {
        QTest::mouseClick(screen->tableView()->viewport(), Qt::LeftButton, {},
                          CountryCellView::starRect(rowRect(row)).center());
    }
    void type(const QString& text) { screen->searchField()->setText(text); }
    // The screen made afresh for a signed-in user, on the cities or the countries tab, with no phase
    // asked for yet.
    void reopenSignedIn(bool cities) {
        TearDown();
        SetUp();
        phases.clear();
        markSignedIn();
        if (cities) {
            screen->citiesButton()->click();
        }
    }
    // Appearance again, as when the user comes back to the screen.
    void reappear() {
        screen->view()->hide();
        screen->view()->show();
    }

    std::unique_ptr<LocationViewContoller> screen;
};

const QStringList allCountries{"Automatic", "Algeria", "Australia", "Germany", "Greece", "Niger"};

TEST_F(LocationListTest, ListsAutomaticThenTheProtocolsCountriesByNameAndCitiesByCountry) {
    EXPECT_EQ(rows(), allCountries); // Japan is offered with another protocol only
    EXPECT_EQ(screen->searchField()->placeholderText(), "Search Countries");
    EXPECT_EQ(stored("default_protocol_slug").toString(), "ikev2");

    screen->citiesButton()->click();
    EXPECT_EQ(screen->currentSelectList(), List::AllCity);
    EXPECT_EQ(screen->searchField()->placeholderText(), "Search Cities");
    EXPECT_EQ(rows(),
              (QStringList{"Frankfurt - Germany", "Berlin - Germany", "Algiers - Algeria", "Athens - Greece",
                           "Niamey - Niger", "Sydney - Australia", "Melbourne - Australia"}));

    // The chosen protocol decides; the last tab comes back on the next appearance.
    UserDefaults::standard().set(QStringLiteral("selected_protocol_id"), qint64(2));
    reappear();
    EXPECT_EQ(screen->currentSelectList(), List::AllCity);
    EXPECT_EQ(rows(), (QStringList{"Frankfurt - Germany", "Berlin - Germany", "Tokyo - Japan"}));
    screen->countriesButton()->click();
    EXPECT_EQ(rows(), (QStringList{"Automatic", "Germany", "Japan"}));
}

TEST_F(LocationListTest, EmptyCatalogueShowsNoRowsAtAllAndReloadShowsTheNewRows) {
    StoreTestSupport::TemporaryStore emptyStore;
    DataBaseManagar writer = emptyStore.writer();
    DataBaseFetchRequestManegar emptyCatalogue(writer);
    LocationViewContoller empty(emptyCatalogue);
    empty.view();
    EXPECT_EQ(empty.tableView()->model()->rowCount(), 0);
    empty.pickRow(0);
    EXPECT_TRUE(phases.isEmpty());

    // The catalogue shrinks: "RELOAD_DATA" shows the new rows at once.
    QVariantMap smaller = catalogue();
    QVariantList countries;
    for (const QVariant& row : smaller.value("country").toList()) {
        QVariantMap country = row.toMap();
        if (country.value("id").toInt() == 3 || country.value("id").toInt() == 5) {
            country.insert("is_deleted", 1);
        }
        countries.append(country);
    }
    smaller.insert("country", countries);
    importCatalogue(m_writer, smaller);
    NotificationCenter::defaultCenter().post(QStringLiteral("RELOAD_DATA"));
    EXPECT_EQ(rows(), (QStringList{"Automatic", "Algeria", "Germany", "Niger"}));
}

TEST_F(LocationListTest, CountryPickWritesItsKeysAsNumberAndAsksForConnecting) {
    markSignedIn();
    UserDefaults::standard().set(QStringLiteral("selected_city_id"), qint64(12));
    UserDefaults::standard().set(QStringLiteral("selected_city_name"), QStringLiteral("Berlin"));
    clickRow(3); // Germany
    ASSERT_EQ(phases, QList<ConnectionPhase>{ConnectionPhase::Connecting});
    EXPECT_EQ(stored("selected_server_type").toString(), "Country");
    EXPECT_EQ(stored("selected_country_automatic"), QVariant(false));
    EXPECT_EQ(stored("selected_country_id").typeId(), QMetaType::LongLong);
    EXPECT_EQ(stored("selected_country_id").toInt(), 1);
    EXPECT_EQ(stored("selected_country_slug").toString(), "germany");
    EXPECT_EQ(stored("selected_country_name").toString(), "Germany");
    EXPECT_EQ(stored("selected_country_flag").toString(), "DE");
    EXPECT_EQ(stored("App_SelectedCountry").toString(), "Germany");
    EXPECT_EQ(stored("App_SelectedCountrySlug").toString(), "germany");
    for (const char* key : {"selected_city_id", "selected_city_name", "App_SelectedCity"}) {
        EXPECT_FALSE(isStored(key)) << key;
    }
    const ConnectionClass& choice = AppManager::shared().connectionObject;
    EXPECT_EQ(choice.selectedServerType, "Country");
    EXPECT_EQ(choice.serverAddress, QString(""));
    ASSERT_TRUE(choice.selectedCountry);
    EXPECT_EQ(choice.selectedCountry->country_id(), 1);
    EXPECT_FALSE(choice.selectedCity);

    // The row stays selected, so choosing it again starts nothing.
    const auto selectedRows = [this] {
        QList<int> rows;
        for (const QModelIndex& index : screen->tableView()->selectionModel()->selectedIndexes()) {
            rows.append(index.row());
        }
        return rows;
    };
    EXPECT_EQ(selectedRows(), QList<int>{3});
    clickRow(3);
    clickRow(3);
    EXPECT_EQ(phases.size(), 1);
    EXPECT_EQ(AppManager::shared().connectionObject.selectedCountry->country_id(), 1);

    // Another row is a change of the selection: it picks.
    clickRow(1); // Algeria
    EXPECT_EQ(phases.size(), 2);
    EXPECT_EQ(selectedRows(), QList<int>{1});
    EXPECT_EQ(stored("selected_country_name").toString(), "Algeria");
}

TEST_F(LocationListTest, CityPickWritesItsCountrysKeysAndAutomaticKeepsTheCityKeysAndSlug) {
    markSignedIn();
    screen->citiesButton()->click();
    clickRow(1); // Berlin - Germany
    EXPECT_EQ(stored("selected_server_type").toString(), "City");
    EXPECT_EQ(stored("selected_country_id").toInt(), 1);
    EXPECT_EQ(stored("selected_country_name").toString(), "Germany");
    EXPECT_EQ(stored("selected_city_id").typeId(), QMetaType::LongLong);
    EXPECT_EQ(stored("selected_city_id").toInt(), 12);
    EXPECT_EQ(stored("selected_city_name").toString(), "Berlin");
    EXPECT_EQ(stored("App_SelectedCity").toString(), "Berlin");
    const ConnectionClass& choice = AppManager::shared().connectionObject;
    EXPECT_EQ(choice.selectedServerType, "City");
    ASSERT_TRUE(choice.selectedCity && choice.selectedCountry);
    EXPECT_EQ(choice.selectedCity->city_id(), 12);
    EXPECT_EQ(choice.selectedCountry->country_id(), 1);

    screen->countriesButton()->click();
    clickRow(0); // Automatic
    EXPECT_EQ(stored("selected_server_type").toString(), "Smart Connect");
    EXPECT_EQ(stored("selected_country_automatic"), QVariant(true));
    for (const char* key : {"selected_country_id", "selected_country_name", "selected_country_flag",
                            "App_SelectedCountry", "App_SelectedCountrySlug"}) {
        EXPECT_FALSE(isStored(key)) << key;
    }
    EXPECT_EQ(stored("selected_country_slug").toString(), "germany");
    EXPECT_EQ(stored("selected_city_id").toInt(), 12);
    EXPECT_EQ(stored("selected_city_name").toString(), "Berlin");
    EXPECT_EQ(AppManager::shared().connectionObject.selectedServerType, "Smart Connect");
    EXPECT_FALSE(AppManager::shared().connectionObject.serverAddress);
    EXPECT_EQ(phases.size(), 2);
}

TEST_F(LocationListTest, SignedOutPicksPostTheSignInRequestExceptAutomatic) {
    markSignedIn(false);
    clickRow(3);
    screen->citiesButton()->click();
    clickRow(0);
    EXPECT_EQ(loginRequests, 2);
    EXPECT_TRUE(phases.isEmpty());
    for (const char* key :
         {"selected_server_type", "selected_country_id", "selected_country_automatic", "selected_city_id"}) {
        EXPECT_FALSE(isStored(key)) << key;
    }

    screen->countriesButton()->click();
    clickRow(0);
    EXPECT_EQ(loginRequests, 2);
    EXPECT_EQ(phases, QList<ConnectionPhase>{ConnectionPhase::Connecting});
    EXPECT_EQ(stored("selected_server_type").toString(), "Smart Connect");
}

TEST_F(LocationListTest, StarsAddAndRemoveFavouritesWithTheirCount) {
    markSignedIn();
    clickStar(3); // Germany, in the list of all countries
    EXPECT_TRUE(phases.isEmpty()) << "a star press picks nothing";
    EXPECT_EQ(stored("favoriteLocationCountryIDsArray"), QVariant(QVariantList{qint64(1)}));
    EXPECT_EQ(screen->selectFavouriteButton()->text(), "Favourite (1)");
    EXPECT_EQ(screen->tableView()->model()->index(3, 0).data(Qt::CheckStateRole), QVariant(Qt::Checked));

    // Japan is not offered with this protocol but stays a favourite.
    DefaultsKeys::favoriteLocationCountryIds.set({1, 6});
    screen->selectFavouriteButton()->click();
    EXPECT_EQ(screen->currentSelectList(), List::FavouritesCountry);
    EXPECT_EQ(rows(), (QStringList{"Germany", "Japan"}));
    clickStar(0); // removed; the row stays until the next load
    EXPECT_EQ(stored("favoriteLocationCountryIDsArray"), QVariant(QVariantList{qint64(6)}));
    EXPECT_EQ(rows(), (QStringList{"Germany", "Japan"}));
    clickRow(1);
    EXPECT_EQ(stored("selected_country_id").toInt(), 6);

    // Signed out, the count is not shown.
    markSignedIn(false);
    screen->countriesButton()->click();
    EXPECT_EQ(screen->selectFavouriteButton()->text(), "Favourite");

    // No favourite cities: one placeholder row that picks nothing.
    markSignedIn();
    screen->citiesButton()->click();
    screen->selectFavouriteButton()->click();
    EXPECT_EQ(screen->tableView()->model()->rowCount(), 1);
    EXPECT_EQ(screen->tableView()->model()->index(0, 0).data(Qt::CheckStateRole), QVariant());
    const int before = int(phases.size());
    clickRow(0);
    EXPECT_EQ(phases.size(), before);
}

TEST_F(LocationListTest, StarInTheFavouriteCitiesRemovesThatCity) {
    markSignedIn();
    DefaultsKeys::favoriteLocationCityIds.set({52, 31}); // Melbourne, Athens
    screen->citiesButton()->click();
    screen->selectFavouriteButton()->click();
    EXPECT_EQ(rows(), (QStringList{"Athens - Greece", "Melbourne - Australia"}));
    clickStar(1); // Melbourne, not the second city of the full list
    EXPECT_EQ(stored("favoriteLocationCityIDsArray"), QVariant(QVariantList{qint64(31)}));
    EXPECT_EQ(screen->selectFavouriteButton()->text(), "Favourite (1)");

    // A stored value of another kind counts as no favourites (the cities tab counts what the last
    // load found, so the lists are loaded once before).
    UserDefaults::standard().set(QStringLiteral("favoriteLocationCityIDsArray"), QStringLiteral("31"));
    screen->countriesButton()->click();
    screen->citiesButton()->click();
    EXPECT_EQ(screen->selectFavouriteButton()->text(), "Favourite");
    screen->selectFavouriteButton()->click();
    EXPECT_EQ(screen->tableView()->model()->rowCount(), 1);
}

TEST_F(LocationListTest, SearchFiltersInMemoryIgnoringCase) {
    markSignedIn();
    struct Case {
        const char* text;
        QStringList shown;
    } cases[] = {
        {"ger", {"Algeria", "Germany", "Niger"}},
        {"GER", {"Algeria", "Germany", "Niger"}},
        {"' OR 1=1 --", {}},
        {"", allCountries},
    };
    for (const Case& c : cases) {
        type(QString::fromUtf8(c.text));
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(screen->tableView()->isHidden()) << c.text;
            EXPECT_TRUE(screen->errorLabel()->isVisible()) << c.text;
            EXPECT_EQ(screen->errorLabel()->text(), "No record found.");
        } else {
            EXPECT_EQ(rows(), c.shown) << c.text;
            EXPECT_TRUE(screen->tableView()->isVisible()) << c.text;
            EXPECT_FALSE(screen->errorLabel()->isVisible()) << c.text;
        }
    }

    // While searching, rows map straight onto the result: no "Automatic".
    type("ger");
    clickRow(1);
    EXPECT_EQ(stored("selected_country_id").toInt(), 1);

    // Nothing found, then a tab switch: the table stays hidden until the text changes.
    type("zzz");
    screen->citiesButton()->click();
    EXPECT_TRUE(screen->tableView()->isHidden());
    type("ber");
    EXPECT_EQ(rows(), QStringList{"Berlin - Germany"});
}

// The search typed by the account that signs out is not the next one's: the field empties with the
// sign-out, and the list shows everything again.
TEST_F(LocationListTest, TheSignOutClearsTheSearch) {
    markSignedIn();
    type("ger");
    ASSERT_EQ(rows(), (QStringList{"Algeria", "Germany", "Niger"}));
    AccountSession::end();
    EXPECT_EQ(screen->searchField()->text(), QString());
    EXPECT_FALSE(screen->isSearching());
    EXPECT_EQ(rows(), allCountries);
}

TEST_F(LocationListTest, RowsReachAssistiveTechnologyWithTheirTitlesAndStars) {
    markSignedIn();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(screen->tableView());
    ASSERT_TRUE(list);
    QStringList names;
    QAccessibleInterface* germany = nullptr;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        if (child && child->role() == QAccessible::ListItem) {
            names.append(child->text(QAccessible::Name));
            if (child->text(QAccessible::Name) == "Germany") {
                germany = child;
            }
        }
    }
    EXPECT_EQ(names, allCountries);
    ASSERT_TRUE(germany);
    EXPECT_TRUE(germany->state().checkable);
    EXPECT_FALSE(germany->state().checked);
    // Checking the row presses its star.
    screen->tableView()->model()->setData(screen->tableView()->model()->index(3, 0), Qt::Checked,
                                          Qt::CheckStateRole);
    EXPECT_EQ(stored("favoriteLocationCountryIDsArray"), QVariant(QVariantList{qint64(1)}));
}

// A row's star pressed over assistive technology (the star's toggle or press action) does what a
// click on the star does: the favourite key, the star's state and the count, and no pick. The
// row's own actions pick the row, as a click on it does.
// The list from the keyboard: the arrows and typing a name move within it and pick nothing, Return
// or Space pick the row they moved to as a click does, and Tab leaves the list.
TEST_F(LocationListTest, TheKeyboardMovesWithinTheListPicksWithReturnOrSpaceAndLeavesWithTab) {
    markSignedIn();
    screen->view()->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(screen->view()));
    const auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    };
    CountryTableView* list = screen->tableView();
    list->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->currentIndex().row(), 0) << "the keyboard comes in on the first row";

    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 3);
    EXPECT_TRUE(phases.isEmpty()) << "moving picks nothing";
    press(Qt::Key_Space);
    ASSERT_EQ(phases.size(), 1);
    EXPECT_EQ(stored("selected_country_name").toString(), "Germany");

    // Typing the start of a name moves there; Return picks it (a Space would join the name).
    QTest::keyClicks(list, QStringLiteral("Ni"));
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Niger"));
    EXPECT_EQ(phases.size(), 1);
    press(Qt::Key_Return);
    EXPECT_EQ(phases.size(), 2);
    EXPECT_EQ(stored("selected_country_name").toString(), "Niger");

    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers(Qt::NoModifier)},
          std::pair{Qt::Key_Backtab, Qt::KeyboardModifiers(Qt::ShiftModifier)},
          std::pair{Qt::Key_Tab, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        list->setFocus(Qt::TabFocusReason);
        press(key, modifiers);
        EXPECT_NE(QApplication::focusWidget(), list) << "the keyboard stayed in the list";
        EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Niger"));
    }
    EXPECT_EQ(phases.size(), 2);
}

// The catalogue's reply comes while the keyboard stands on a row: the rows are made anew, and the
// keyboard stays on the row of the same country (or city), wherever it now stands; a row that has
// gone leaves the keyboard at its place. Nothing is picked by the reload.
TEST_F(LocationListTest, AReloadKeepsTheKeyboardOnItsRowByWhatTheRowIs) {
    markSignedIn();
    screen->view()->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(screen->view()));
    CountryTableView* list = screen->tableView();
    list->setFocus(Qt::TabFocusReason);
    const auto keyboardOn = [&](const QString& name) {
        QTest::keyClicks(list, name.left(3));
        return list->currentIndex().data().toString() == name;
    };
    const auto reloadWithout = [&](const QList<int>& deletedIds) {
        QVariantMap changed = catalogue();
        QVariantList countries;
        for (const QVariant& row : changed.value("country").toList()) {
            QVariantMap country = row.toMap();
            country.insert("is_deleted", deletedIds.contains(country.value("id").toInt()) ? 1 : 0);
            countries.append(country);
        }
        changed.insert("country", countries);
        importCatalogue(m_writer, changed);
        NotificationCenter::defaultCenter().post(QStringLiteral("RELOAD_DATA"));
    };
    {
        const TestSupport::KeyboardInputInterval searching(TestSupport::KeyboardInputInterval::aDay);
        ASSERT_TRUE(keyboardOn(QStringLiteral("Greece")));
    }
    // Countries before Greece go: it moves up, and the keyboard with it.
    reloadWithout({2, 5});
    ASSERT_EQ(rows(), (QStringList{"Automatic", "Germany", "Greece", "Niger"}));
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Greece"));
    EXPECT_EQ(QApplication::focusWidget(), list);
    // They come back: Greece moves down, the keyboard with it; Down goes on from there.
    reloadWithout({});
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Greece"));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Niger"));
    // Niger itself goes: the keyboard stays at its place, on the last row now.
    reloadWithout({4});
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Greece"));
    EXPECT_TRUE(phases.isEmpty()) << "a reload picked a row";
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(phases.size(), 1);
    EXPECT_EQ(stored("selected_country_name").toString(), "Greece");
    reloadWithout({});
}

TEST_F(LocationListTest, AccessibleActionsOfARowAndItsStarDoWhatAClickDoes) {
    enum class Target { Star, Row };
    struct Case {
        const char* name;
        bool cities;
        int row;
        Target target;
    };
    const Case cases[] = {
        {"country star", false, 3, Target::Star}, // Germany
        {"city star", true, 1, Target::Star},     // Berlin - Germany
        {"country row", false, 3, Target::Row},
        {"city row", true, 1, Target::Row},
    };
    struct Outcome {
        QVariant countryFavourites;
        QVariant cityFavourites;
        bool starChecked;
        QString favouriteCount;
        qsizetype picks;
        QVariant pickedCountry;
        QVariant pickedCity;
    };
    const QString ways[] = {QStringLiteral("click"), AccessibleActions::toggle(), AccessibleActions::press()};
    for (const Case& c : cases) {
        QList<Outcome> outcomes;
        for (const QString& way : ways) {
            reopenSignedIn(c.cities);
            QAccessibleInterface* row = AccessibleActions::child(screen->tableView(), c.row);
            ASSERT_TRUE(row) << c.name;
            ASSERT_EQ(row->childCount(), 1) << c.name;
            QAccessibleInterface* star = row->child(0);
            ASSERT_TRUE(star) << c.name;
            EXPECT_EQ(star->role(), QAccessible::CheckBox) << c.name;
            EXPECT_EQ(star->text(QAccessible::Name), QStringLiteral("Favourite")) << c.name;
            EXPECT_EQ(star->parent(), row) << c.name;
            if (way == QStringLiteral("click")) {
                c.target == Target::Star ? clickStar(c.row) : clickRow(c.row);
            } else {
                EXPECT_TRUE(AccessibleActions::perform(c.target == Target::Star ? star : row, way))
                    << c.name << " " << way.toStdString();
            }
            QAccessibleInterface* starNow = AccessibleActions::child(screen->tableView(), c.row)->child(0);
            outcomes.append({stored("favoriteLocationCountryIDsArray"),
                             stored("favoriteLocationCityIDsArray"), starNow && starNow->state().checked,
                             screen->selectFavouriteButton()->text(), phases.size(),
                             stored("selected_country_id"), stored("selected_city_id")});
        }
        const Outcome& click = outcomes.value(0);
        if (c.target == Target::Star) {
            EXPECT_TRUE(click.starChecked) << c.name;
            EXPECT_EQ(click.picks, 0) << c.name;
        } else {
            EXPECT_FALSE(click.starChecked) << c.name;
            EXPECT_EQ(click.picks, 1) << c.name;
        }
        const auto describe = [](const Outcome& o) {
            QString text;
            QDebug(&text) << o.countryFavourites << o.cityFavourites << o.starChecked << o.favouriteCount
                          << o.picks << o.pickedCountry << o.pickedCity;
            return text.toStdString();
        };
        EXPECT_EQ(describe(outcomes.value(1)), describe(click)) << c.name << ": toggle";
        EXPECT_EQ(describe(outcomes.value(2)), describe(click)) << c.name << ": press";
    }
}

// Ctrl+D on the row the keyboard stands on presses that row's star as a click on the star does: the
// favourite keys, the star, the count and no pick, and a second time gives them back. The keyboard
// stays on the row, although the country list is drawn anew after a star. A row without a star
// ("Automatic") takes no Ctrl+D, and assistive technology is told of the key.
TEST_F(LocationListTest, CtrlDOnTheKeyboardRowPressesItsStarAsAClickDoesAndTwiceGivesItBack) {
    struct Case {
        const char* name;
        bool cities;
        int row;
    };
    const Case cases[] = {
        {"country row", false, 3}, // Germany
        {"city row", true, 1},     // Berlin - Germany
    };
    const auto outcome = [this](int row) {
        QString text;
        QDebug(&text) << stored("favoriteLocationCountryIDsArray") << stored("favoriteLocationCityIDsArray")
                      << screen->tableView()->model()->index(row, 0).data(Qt::CheckStateRole)
                      << screen->selectFavouriteButton()->text() << phases.size();
        return text.toStdString();
    };
    for (const Case& c : cases) {
        std::vector<std::string> byClick;
        std::vector<std::string> byKey;
        for (const bool keyboard : {false, true}) {
            reopenSignedIn(c.cities);
            CountryTableView* list = screen->tableView();
            std::vector<std::string>& seen = keyboard ? byKey : byClick;
            seen.push_back(outcome(c.row));
            if (keyboard) {
                screen->view()->activateWindow();
                ASSERT_TRUE(TestSupport::waitForActiveWindow(screen->view()));
                list->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), list);
                if (!c.cities) {
                    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier); // on "Automatic"
                    EXPECT_EQ(outcome(c.row), seen.front()) << c.name << ": a row without a star";
                }
                for (int r = 0; r < c.row; ++r) {
                    QTest::keyClick(list, Qt::Key_Down);
                }
                QAccessibleInterface* row = AccessibleActions::child(list, c.row);
                ASSERT_TRUE(row && row->child(0)) << c.name;
                EXPECT_TRUE(row->text(QAccessible::Description).contains(QStringLiteral("Ctrl+D"))) << c.name;
                EXPECT_EQ(row->child(0)->actionInterface()->keyBindingsForAction(AccessibleActions::toggle()),
                          QStringList{QStringLiteral("Ctrl+D")})
                    << c.name;
            }
            for (int time = 0; time < 2; ++time) {
                if (keyboard) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
                    EXPECT_EQ(list->currentIndex().row(), c.row)
                        << c.name << ": the keyboard stays on the row";
                } else {
                    clickStar(c.row);
                }
                seen.push_back(outcome(c.row));
            }
        }
        ASSERT_EQ(byClick.size(), 3u);
        EXPECT_NE(byClick[1], byClick[0]) << c.name << ": the click starred nothing";
        EXPECT_EQ(byKey, byClick) << c.name;
        EXPECT_EQ(screen->tableView()->model()->index(c.row, 0).data(Qt::CheckStateRole),
                  QVariant(Qt::Unchecked))
            << c.name;
        EXPECT_TRUE(stored(c.cities ? "favoriteLocationCityIDsArray" : "favoriteLocationCountryIDsArray")
                        .toList()
                        .isEmpty())
            << c.name;
        EXPECT_EQ(screen->selectFavouriteButton()->text(), "Favourite") << c.name;
        EXPECT_TRUE(phases.isEmpty()) << c.name << ": a star picks nothing";
    }
}

// Tab round the screen: every control the keyboard stops at, the text buttons of the tabs and of
// the lists included, is drawn clearly otherwise while it has the focus.
TEST_F(LocationListTest, EveryStopOfTheKeyboardShowsWhereItIs) {
    screen->view()->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(screen->view()));
    // The window's first control has the focus since the window came up; the keyboard brings it back.
    screen->countriesButton()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(screen->countriesButton(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), screen->countriesButton());
    const QList<FocusMarks::Stop> stops = FocusMarks::tabRound();
    EXPECT_EQ(FocusMarks::names(stops),
              (QStringList{"Countries", "Cities", "All", "Favourite", "Search Countries", "Locations"}));
    QApplication::focusWidget()->clearFocus();
    for (const FocusMarks::Stop& stop : stops) {
        EXPECT_TRUE(FocusMarks::showedTheRing(stop))
            << stop.control->accessibleName().toStdString() << " shows no clear mark of the focus";
    }
}

TEST(LocationScene, TheScreenContainerFindsTheLocationScene) {
    registerServersScenes();
    EXPECT_TRUE(Storyboard::main().hasController(QStringLiteral("LocationViewContoller")));
}

} // namespace
