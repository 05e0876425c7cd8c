/*
 * Shows the countries of one purpose with a search field and favourites. Two full lists,
 * m_totalCountries and m_totalFavoriteCountries, serve as the source for searching, while
 * m_countries and m_favouriteCountries hold what the current text leaves of them. Typing runs
 * search, which filters both pairs. Toggling a favourite stores the new ids first and then reloads
 * everything from the store.
 */
#include "UnblockViewController.h"

#include "CountryTableView.h"
#include "ListHelpers.h"
#include "NameSearch.h"
#include "PurposePick.h"
#include "platform/NotificationCenter.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/entities/Countries.h"
#include "ui/CustomTextField.h"
#include "ui/FieldLimits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ListHelpers::countrySearchKey;

// The position 2 counts from zero, so it means the third purpose.
UnblockViewController::UnblockViewController(DataBaseFetchRequestManegar& catalogue,
                                             PickEnvironment environment, QObject* parent)
    : PurposeCountryListController(catalogue, std::move(environment), 2,
                                   DefaultsKeys::favoriteUnblockingCountryIds, parent) {
    setTitle(QStringLiteral("UnblockViewController"));
}

void UnblockViewController::addControls(QVBoxLayout* layout) {
    m_searchField = new CustomTextField();
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMaxLength(FieldLimits::search);
    m_searchField->setPlaceholderText(QStringLiteral("Search Countries"));
    m_searchField->setAccessibleName(QStringLiteral("Search Countries"));
    layout->addWidget(m_searchField);
    // textChanged also fires when code changes the text, unlike textEdited, so clearing the field
    // with its clear button or from code runs search too.
    connect(m_searchField, &QLineEdit::textChanged, this, &UnblockViewController::search);
}

void UnblockViewController::viewDidLoad() {
    PurposeCountryListController::viewDidLoad();
    loadPurpose();
    loadFavouriteCountries();
    loadCountries();
    switchAllFavourite(m_allCountryButton);
    setUpTable();
    // The observer calls reloadLists, which leaves the favourites title alone, whereas reloadAll
    // refreshes it as well.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("RELOAD_DATA"),
                                                    [this](const Notification&) { reloadLists(); });
}

void UnblockViewController::viewWillAppear() {
    PurposeCountryListController::viewWillAppear();
    {
        // Clearing the field would otherwise emit textChanged and run search on the lists of the
        // previous appearance, before the loads below. The block ends the silence at once, so
        // typing is heard again.
        const QSignalBlocker quiet(m_searchField);
        m_searchField->clear();
    }
    // Since search did not run for the cleared text, the message and the hidden table that an
    // unsuccessful search may have left are reset by hand.
    m_lblErrorLabel->clear();
    m_tableView->show();
    loadPurpose();
    loadFavouriteCountries();
    loadCountries();
    switchAllFavourite(m_allCountryButton);
    setUpTable();
    m_favouriteCountryButton->show();
}

void UnblockViewController::loadCountries() {
    if (!m_purpose) {
        return;
    }
    // The false asks for the list without the secure-downloading narrowing that
    // TorrentViewController can request.
    const auto loaded = queryCountries(false);
    if (!loaded.isEmpty()) {
        m_countries = loaded;
    }
    // After a load that returned countries both lists are equal, so the whole result shows until a
    // search narrows m_countries.
    m_totalCountries = m_countries;
}

void UnblockViewController::loadFavouriteCountries() {
    // The lambda gives the shared helper its way from ids to countries, so the helper needs no
    // access to the catalogue itself.
    ListHelpers::loadFavourites(
        m_favouritesKey, [this](const QList<qint16>& ids) { return m_catalogue.countriesWithIds(ids); },
        m_favouriteCountriesIDArray, m_totalFavoriteCountries, m_favouriteCountries);
}

void UnblockViewController::reloadLists() {
    loadPurpose();
    loadFavouriteCountries();
    loadCountries();
    m_tableView->reloadData();
    m_favouriteCountryButton->show();
}

void UnblockViewController::updateFavouriteTitleAndReload() {
    // The title can come before the loads because favouriteToggled has already put the changed ids
    // into m_favouriteCountriesIDArray.
    updateFavouriteTitle();
    loadPurpose();
    loadFavouriteCountries();
    loadCountries();
    m_tableView->reloadData();
}

void UnblockViewController::search() {
    const QString text = m_searchField->text();
    // The order is free for the message: with text present only searchCountries touches the label,
    // and with empty text both clear it.
    searchCountries(text);
    searchFavouriteCountries(text);
}

void UnblockViewController::searchCountries(const QString& text) {
    if (text.isEmpty()) {
        m_tableView->show();
        m_lblErrorLabel->clear();
        m_countries = m_totalCountries;
    } else {
        // Filters the full list and not the one on show, so a shortened text brings countries
        // back: after "ab" becomes "a", those dropped by the "b" are candidates again.
        m_countries = NameSearch::filter(m_totalCountries, text, countrySearchKey);
        if (m_countries.isEmpty()) {
            m_lblErrorLabel->setText(QStringLiteral("No record found."));
            // The table gives way to the message; the next search with a match, an empty text or a
            // new appearance shows it again.
            m_tableView->hide();
        } else {
            m_lblErrorLabel->clear();
            m_tableView->show();
        }
    }
    m_tableView->reloadData();
}

void UnblockViewController::searchFavouriteCountries(const QString& text) {
    if (text.isEmpty()) {
        m_lblErrorLabel->clear();
        m_favouriteCountries = m_totalFavoriteCountries;
    } else {
        m_favouriteCountries = NameSearch::filter(m_totalFavoriteCountries, text, countrySearchKey);
    }
    m_tableView->reloadData();
}

void UnblockViewController::favouriteToggled(int index, const QString& identifier, bool isFavorite) {
    Q_UNUSED(identifier);
    Q_UNUSED(isFavorite);
    const auto country = countryAt(index);
    if (!country) {
        return;
    }
    // Both the member and the stored key must change before the reload: the title is made from the
    // member, and the favourites are then loaded through the key.
    ListHelpers::toggleId(m_favouriteCountriesIDArray, country->country_id());
    m_favouritesKey.set(m_favouriteCountriesIDArray);
    updateFavouriteTitleAndReload();
}

void UnblockViewController::connectTo(const std::shared_ptr<Countries>& country) {
    PurposePick pick;
    pick.country = country;
    pick.purpose = m_purpose;
    // The remaining fields of the pick, such as secureDownloading and advanceFeature, keep their
    // defaults because this list has no switch.
    pick.purposeText = QStringLiteral("Start Unblocking");
    connectToPurposeCountry(pick, m_environment);
}
