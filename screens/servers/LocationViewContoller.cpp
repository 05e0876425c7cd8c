/*
 * Shows countries or cities, all of them or the favourites, in one table with a search field.
 * m_currentSelectList names the list in view, and the row count, row binding, searches and picks
 * branch on it. Each list exists twice: a full one, and a shown one that a search narrows. The tab
 * and filter buttons choose the list, then reload the lists and the table. Picking a country or
 * city stores the choice in shared and persistent state before the connecting screen is opened.
 */
#include "LocationViewContoller.h"

#include "CountryCellView.h"
#include "CountryTableView.h"
#include "DefaultProtocolKeys.h"
#include "ListHelpers.h"
#include "NameSearch.h"
#include "SelectionKeys.h"
#include "ServerScreenStyle.h"
#include "ServersLog.h"
#include "api/analytics/MixpanelManager.h"
#include "platform/AccountSession.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "ui/CustomTextField.h"
#include "ui/FieldLimits.h"
#include "ui/TRLabel.h"
#include "vpn/AppManager.h"
#include "vpn/MainScreenSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

using namespace ListHelpers;

namespace {

const QString kNoRecordFound = QStringLiteral("No record found.");

} // namespace

LocationViewContoller::LocationViewContoller(DataBaseFetchRequestManegar& catalogue, QObject* parent)
    : BaseViewController(parent)
    , m_catalogue(catalogue) {
    setTitle(QStringLiteral("LocationViewContoller"));
}

LocationViewContoller::~LocationViewContoller() = default;

QWidget* LocationViewContoller::loadView() {
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("LocationViewContoller"));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(24, 20, 24, 0);
    layout->setSpacing(12);

    auto makeButton = [root](const QString& title) { return ServerScreenStyle::makeTextButton(title, root); };
    m_countriesButton = makeButton(QStringLiteral("Countries"));
    m_citiesButton = makeButton(QStringLiteral("Cities"));
    auto* tabs = new QHBoxLayout();
    tabs->addWidget(m_countriesButton);
    tabs->addWidget(m_citiesButton);
    tabs->addStretch();
    layout->addLayout(tabs);

    m_selectAllButton = makeButton(QStringLiteral("All"));
    // switchAllFavourite() tells the two filter buttons apart by this property, which the
    // favourites button is not given.
    m_selectAllButton->setProperty("tag", ServerScreenStyle::selectAllTag);
    m_selectFavouriteButton = makeButton(QStringLiteral("Favourite"));
    auto* filters = new QHBoxLayout();
    filters->addWidget(m_selectAllButton);
    filters->addWidget(m_selectFavouriteButton);
    filters->addStretch();
    layout->addLayout(filters);

    m_searchField = new CustomTextField(root);
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMaxLength(FieldLimits::search);
    m_searchField->setObjectName(QStringLiteral("txt_searchField"));
    layout->addWidget(m_searchField);

    m_lblErrorList = new TRLabel(root);
    m_lblErrorList->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblErrorList->hide();
    layout->addWidget(m_lblErrorList);

    m_tableView = new CountryTableView(root);
    m_tableView->setAccessibleName(QStringLiteral("Locations"));
    layout->addWidget(m_tableView, 1);

    connect(m_countriesButton, &QPushButton::clicked, this, [this] { switchTab(m_countriesButton); });
    connect(m_citiesButton, &QPushButton::clicked, this, [this] { switchTab(m_citiesButton); });
    connect(m_selectAllButton, &QPushButton::clicked, this,
            [this] { switchAllFavourite(m_selectAllButton); });
    connect(m_selectFavouriteButton, &QPushButton::clicked, this,
            [this] { switchAllFavourite(m_selectFavouriteButton); });
    return root;
}

void LocationViewContoller::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The lists are filled before setDataSource() below, because setting the source makes the
    // model ask for the row count at once.
    reloadLists();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("RELOAD_DATA"),
                                                    [this](const Notification&) {
                                                        reloadLists();
                                                        if (m_tableView) {
                                                            m_tableView->reloadData();
                                                        }
                                                    });
    connect(m_searchField, &QLineEdit::textChanged, this, &LocationViewContoller::search);
    // What the signed-out account typed is no search of the next one: the field empties, and with
    // it the filter.
    AccountSession::onEnd(this, [this] {
        if (m_searchField) {
            m_searchField->clear();
        }
    });
    m_tableView->setDataSource(this);
    connect(m_tableView, &PickListView::picked, this, &LocationViewContoller::pickRow);
    switchTab(m_countriesButton);
}

void LocationViewContoller::viewWillAppear() {
    BaseViewController::viewWillAppear();
    reloadLists();
    // The tab chosen last is kept, but switchTab() goes back to the "All" filter, so a return to
    // the screen does not reopen the favourites.
    switchTab(m_isCountryTabSelected ? m_countriesButton : m_citiesButton);
    m_selectFavouriteButton->show();
}

// loadCountries() has to run before loadCities(), which asks for the cities of the countries just
// loaded.
void LocationViewContoller::reloadLists() {
    loadCountries();
    loadFavouriteCountries();
    loadFavouriteCities();
    loadCities();
}

void LocationViewContoller::loadCountries() {
    saveDefaultProtocolKeys(m_catalogue);
    const qint64 protocolId = AppManager::selectedProtocolId();
    // Catalogue ids are 16-bit: a protocol id beyond that offers no country.
    QList<std::shared_ptr<Countries>> loaded;
    // The bounds are -32768 and 32767: with a protocol id of 40000 the catalogue is not asked and
    // loaded stays empty.
    if (protocolId >= std::numeric_limits<qint16>::min() &&
        protocolId <= std::numeric_limits<qint16>::max()) {
        loaded = m_catalogue.countriesForProtocol(int(protocolId));
    }
    // An empty result leaves the full list of the last successful load in place, so a table once
    // filled does not go blank.
    if (!loaded.isEmpty()) {
        m_totalCountries = loaded;
    }
    m_countries = m_totalCountries;
}

// The stored ids land in m_favouriteCountriesIDArray, which star presses edit and write back and
// which the favourites title counts. The rows found for them go to the two row lists.
void LocationViewContoller::loadFavouriteCountries() {
    ListHelpers::loadFavourites(
        DefaultsKeys::favoriteLocationCountryIds,
        [this](const QList<qint16>& ids) { return m_catalogue.countriesWithIds(ids); },
        m_favouriteCountriesIDArray, m_totalFavoriteCountries, m_favouriteCountries);
}

void LocationViewContoller::loadFavouriteCities() {
    ListHelpers::loadFavourites(
        DefaultsKeys::favoriteLocationCityIds,
        [this](const QList<qint16>& ids) { return m_catalogue.citiesWithIds(ids); }, m_favouriteCitiesIDArray,
        m_totalFavoriteCities, m_favouriteCities);
}

// Works from the full country list, not the shown one, so a search among the countries does not
// cut down the cities.
void LocationViewContoller::loadCities() {
    QList<qint16> countryIds;
    countryIds.reserve(m_totalCountries.size());
    // std::as_const keeps the loop from detaching the Qt list, which could copy it.
    for (const auto& country : std::as_const(m_totalCountries)) {
        countryIds.append(country->country_id());
    }
    const auto loaded = m_catalogue.citiesOfCountries(countryIds);
    if (!loaded.isEmpty()) {
        m_totalCities = loaded;
    }
    m_cities = m_totalCities;
}

void LocationViewContoller::switchTab(QPushButton* sender) {
    if (!sender) {
        qCDebug(lcServers) << "Location screen: a tab button is missing";
        return;
    }
    if (sender == m_countriesButton) {
        ServerScreenStyle::tintTab(m_countriesButton, m_citiesButton);
        m_searchField->setPlaceholderText(QStringLiteral("Search Countries"));
        m_isCountryTabSelected = true;
        m_currentSelectList = PurposeType::AllCountry;
        // Must be set before switchAllFavourite(), which chooses between the country and the city
        // list by this flag.
        m_isCityListShowing = false;
        switchAllFavourite(m_selectAllButton);
        updateFavouriteTitle(m_countriesButton);
    } else if (sender == m_citiesButton) {
        ServerScreenStyle::tintTab(m_citiesButton, m_countriesButton);
        m_searchField->setPlaceholderText(QStringLiteral("Search Cities"));
        m_isCountryTabSelected = false;
        m_countries = m_totalCountries;
        updateFavouriteTitle(m_citiesButton);
        m_currentSelectList = PurposeType::AllCity;
        // As on the country tab, the flag has to be right before the filter is switched; a stale
        // false would bring up the countries.
        m_isCityListShowing = true;
        switchAllFavourite(m_selectAllButton);
        m_tableView->reloadData();
    }
    // The accessible name follows the placeholder, so assistive technology announces which kind of
    // entry the field searches on the present tab.
    m_searchField->setAccessibleName(m_searchField->placeholderText());
}

void LocationViewContoller::switchAllFavourite(QPushButton* sender) {
    if (!sender) {
        return;
    }
    if (sender->property("tag").toInt() == ServerScreenStyle::selectAllTag) {
        ServerScreenStyle::tintSelector(m_selectAllButton, m_selectFavouriteButton);
        m_currentSelectList = m_isCityListShowing ? PurposeType::AllCity : PurposeType::AllCountry;
    } else {
        ServerScreenStyle::tintSelector(m_selectFavouriteButton, m_selectAllButton);
        m_currentSelectList =
            m_isCityListShowing ? PurposeType::FavouritesCity : PurposeType::FavouritesCountry;
    }
    // A star press on the "All" list changes only the ids and their stored copy. The favourite
    // rows are built from the stored ids here, which is how a newly starred entry gets into the
    // favourites list.
    reloadLists();
    m_tableView->reloadData();
}

// Counts ids, not shown rows, so a search among the favourites does not change the number in the
// title.
void LocationViewContoller::updateFavouriteTitle(QPushButton* tabButton) {
    const qsizetype n =
        tabButton == m_countriesButton ? m_favouriteCountriesIDArray.size() : m_favouriteCitiesIDArray.size();
    ServerScreenStyle::setFavouriteTitle(m_selectFavouriteButton, n);
}

void LocationViewContoller::search(const QString& text) {
    // Filters the full list each time, not the one shown, so that shortening the text brings
    // entries back. Returns false only when a text was typed and nothing matches it; an empty text
    // restores the full list and counts as found even if that list is empty. It is generic because
    // country and city lists differ in type.
    auto apply = [&](auto& shown, const auto& full, auto nameOf) {
        if (text.isEmpty()) {
            shown = full;
            return true;
        }
        shown = NameSearch::filter(full, text, nameOf);
        return !shown.isEmpty();
    };
    bool found = true;
    // Only the list in view is narrowed; the other three stay as they are.
    switch (m_currentSelectList) {
    case PurposeType::AllCountry:
        found = apply(m_countries, m_totalCountries, countrySearchKey);
        break;
    case PurposeType::FavouritesCountry:
        found = apply(m_favouriteCountries, m_totalFavoriteCountries, countrySearchKey);
        break;
    case PurposeType::AllCity:
        found = apply(m_cities, m_totalCities, citySearchKey);
        break;
    case PurposeType::FavouritesCity:
        found = apply(m_favouriteCities, m_totalFavoriteCities, citySearchKey);
        break;
    }
    if (text.isEmpty()) {
        m_isSearching = false;
        m_tableView->show();
        m_lblErrorList->hide();
    } else if (found) {
        // While this is set, the list of all countries has no "Automatic" row, and its rows and
        // entries carry the same numbers.
        m_isSearching = true;
        m_lblErrorList->hide();
        m_tableView->show();
    } else {
        // With no match the table gives way to the message, so the flag is not needed to number
        // its rows.
        m_isSearching = false;
        m_lblErrorList->setText(kNoRecordFound);
        m_lblErrorList->show();
        m_tableView->hide();
    }
    // Has to follow the changes above: the number of rows depends on both the narrowed list and
    // m_isSearching.
    m_tableView->reloadData();
}

int LocationViewContoller::numberOfRows() const {
    switch (m_currentSelectList) {
    case PurposeType::AllCountry:
        if (m_isSearching) {
            return int(m_countries.size());
        }
        // The extra row is "Automatic": 50 countries make 51 rows. With no countries there are 0
        // rows, so "Automatic" is not offered by itself.
        return m_countries.isEmpty() ? 0 : int(m_countries.size()) + 1;
    case PurposeType::FavouritesCountry:
        // An empty favourites list still has one row. bindRow() finds no entry for it and returns
        // false, which makes the table show the placeholder text.
        return m_favouriteCountries.isEmpty() ? 1 : int(m_favouriteCountries.size());
    case PurposeType::AllCity:
        return int(m_cities.size());
    case PurposeType::FavouritesCity:
        return m_favouriteCities.isEmpty() ? 1 : int(m_favouriteCities.size());
    }
    return 0;
}

bool LocationViewContoller::bindRow(CountryCellView& cell, int row) {
    // Set at each bind because the table reuses its cells from row to row, and the "Automatic" row
    // clears it.
    cell.delegate = this;
    switch (m_currentSelectList) {
    case PurposeType::AllCountry: {
        if (!m_isSearching && row == 0) {
            cell.delegate = nullptr;
            // This row stands for no country, so it gets the index -1, which entryAt() answers
            // with no entry.
            cell.configure(nullptr, -1, false, true);
            return true;
        }
        // The "Automatic" row moves the countries down by one: row 3 shows entry 2, but during a
        // search it shows entry 3. The cell is given the entry's index, not the row, and
        // favouriteToggled() relies on that.
        const int index = m_isSearching ? row : row - 1;
        const auto country = entryAt(m_countries, index);
        if (!country) {
            return false;
        }
        cell.configure(country.get(), index, m_favouriteCountriesIDArray.contains(country->country_id()),
                       false);
        return true;
    }
    case PurposeType::FavouritesCountry: {
        const auto country = entryAt(m_favouriteCountries, row);
        if (!country) {
            return false; // the "no favourites" row
        }
        cell.configure(country.get(), row, true, false);
        return true;
    }
    case PurposeType::AllCity: {
        const auto city = entryAt(m_cities, row);
        if (!city) {
            return false;
        }
        // The list of all cities has no extra row, so the row number serves as the index.
        cell.configure(*city, row, m_favouriteCitiesIDArray.contains(city->city_id()));
        return true;
    }
    case PurposeType::FavouritesCity: {
        const auto city = entryAt(m_favouriteCities, row);
        if (!city) {
            return false;
        }
        cell.configure(*city, row, true);
        return true;
    }
    }
    return false;
}

// The index is the one bindRow() gave the cell, so it must be looked up in the list now shown. The
// new state comes from whether the id is already in the list, which is why the cell's own
// identifier and state are not used.
void LocationViewContoller::favouriteToggled(int index, const QString& identifier, bool isFavorite) {
    Q_UNUSED(identifier);
    Q_UNUSED(isFavorite);
    if (m_isCityListShowing) {
        const auto city =
            entryAt(m_currentSelectList == PurposeType::FavouritesCity ? m_favouriteCities : m_cities, index);
        if (!city) {
            return;
        }
        toggleId(m_favouriteCitiesIDArray, city->city_id());
        // Stored at once, since reloadLists() reads the ids back from the store and would
        // otherwise undo the press.
        DefaultsKeys::favoriteLocationCityIds.set(m_favouriteCitiesIDArray);
        updateFavouriteTitle(m_citiesButton);
        // City entries and rows have the same numbers, so a single row can be redrawn.
        m_tableView->reloadRow(index);
        return;
    }
    const auto country = entryAt(
        m_currentSelectList == PurposeType::FavouritesCountry ? m_favouriteCountries : m_countries, index);
    if (!country) {
        return;
    }
    toggleId(m_favouriteCountriesIDArray, country->country_id());
    DefaultsKeys::favoriteLocationCountryIds.set(m_favouriteCountriesIDArray);
    updateFavouriteTitle(m_countriesButton);
    // For countries the index need not be the row: with "Automatic" on top, entry 2 stands on row
    // 3. Reloading the whole table is right in either case.
    m_tableView->reloadData();
}

void LocationViewContoller::pickRow(int row) {
    // The row numbers are read as in bindRow(), and the two have to change together, or a click
    // would pick a neighbour of the row drawn. A pick on the favourites placeholder finds no entry
    // and does nothing.
    switch (m_currentSelectList) {
    case PurposeType::AllCountry:
        if (m_isSearching) {
            if (const auto country = entryAt(m_countries, row)) {
                selectCountry(country);
            }
        } else if (row == 0 && !m_countries.isEmpty()) {
            // "Automatic" needs no signed-in user.
            SelectionKeys::writeAutomaticPick();
            // No ConnectionClass is filled and no screen is switched here: after the analytics
            // state is set, connectWithSmartConnect() takes over.
            MixpanelManager::shared().sessionState().selectedServerType = QStringLiteral("Smart Connect");
            AppManager::shared().connectWithSmartConnect();
        } else if (const auto country = entryAt(m_countries, row - 1)) {
            selectCountry(country);
        }
        break;
    case PurposeType::FavouritesCountry:
        if (const auto country = entryAt(m_favouriteCountries, row)) {
            selectCountry(country);
        }
        break;
    case PurposeType::AllCity:
        if (const auto city = entryAt(m_cities, row)) {
            selectCity(city);
        }
        break;
    case PurposeType::FavouritesCity:
        if (const auto city = entryAt(m_favouriteCities, row)) {
            selectCity(city);
        }
        break;
    }
}

void LocationViewContoller::selectCountry(const std::shared_ptr<Countries>& country) {
    // A missing country ends the pick before canConnect() is asked, and a refusal leaves the
    // earlier choice untouched.
    if (!country || !canConnect()) {
        return;
    }
    DefaultsKeys::selectedCountryAutomatic.set(false);
    // Starting from a new object leaves no city of an earlier pick beside the country.
    ConnectionClass choice;
    choice.selectedServerType = QStringLiteral("Country");
    // A country pick names no host; the address is filled only for a typed one.
    choice.serverAddress = QString();
    choice.selectedCountry = country;
    AppManager::shared().connectionObject = choice;
    MixpanelManager::shared().sessionState().selectedServerType = QStringLiteral("Country");
    // The keys are written before the event is tracked, and the screen is switched last, when the
    // choice is complete in memory and in the store.
    SelectionKeys::writeCountryPick(*country);
    MixpanelManager::shared().trackCountrySelected();
    switchMainScreen(ConnectionPhase::Connecting);
}

void LocationViewContoller::selectCity(const std::shared_ptr<Cities>& city) {
    if (!city || !canConnect()) {
        return;
    }
    DefaultsKeys::selectedCountryAutomatic.set(false);
    ConnectionClass choice;
    choice.selectedServerType = QStringLiteral("City");
    choice.serverAddress = QString();
    // The city's country goes along, so that the choice holds both.
    choice.selectedCountry = city->country();
    choice.selectedCity = city;
    AppManager::shared().connectionObject = choice;
    MixpanelManager::shared().sessionState().selectedServerType = QStringLiteral("City");
    // City picks write their own set of keys but share the tracking call with country picks; the
    // order of the steps is that of selectCountry().
    SelectionKeys::writeCityPick(*city);
    MixpanelManager::shared().trackCountrySelected();
    switchMainScreen(ConnectionPhase::Connecting);
}
