/*
 * Shows the countries of one purpose with a switch that narrows them, and keeps the favourites
 * belonging to that list. The stored setting, not the widget, drives the loads: a click writes it,
 * then reloadAll reads it back through loadCountries and loadFavouriteCountries. Countries have to
 * be loaded before favourites, because with the setting on the favourites are picked out of
 * m_totalCountries. A chosen country leaves through connectTo, which packs it with the purpose and
 * the switch's state.
 */
#include "TorrentViewController.h"

#include "CountryCityViewPopupController.h"
#include "CountryTableView.h"
#include "ListHelpers.h"
#include "PurposePick.h"
#include "platform/NotificationCenter.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/entities/Advance_Features.h"
#include "store/entities/Countries.h"
#include "ui/TRCheckBoxButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "App_IsSecureDownloadingEnabled" when it holds a Boolean, else off.
bool secureDownloadingOn() {
    return DefaultsKeys::isSecureDownloadingEnabled.isTrue();
}

} // namespace

// The position 1 counts from zero, so it means the second purpose.
TorrentViewController::TorrentViewController(DataBaseFetchRequestManegar& catalogue,
                                             PickEnvironment environment, QObject* parent)
    : PurposeCountryListController(catalogue, std::move(environment), 1,
                                   DefaultsKeys::favoriteTorrentCountryIds, parent)
    , m_popupController(new CountryCityViewPopupController(this)) {
    setTitle(QStringLiteral("TorrentViewController"));
}

void TorrentViewController::addControls(QVBoxLayout* layout) {
    // The toolkit's toggle switch takes this check box's place.
    // The toolkit's check box: the keyboard's focus shows as its ring.
    m_secureDownloadingToggleButton = new TRCheckBoxButton(QStringLiteral("Secure Downloading"));
    m_secureDownloadingToggleButton->setAccessibleName(QStringLiteral("Secure Downloading"));
    layout->addWidget(m_secureDownloadingToggleButton);
    // clicked fires for the user's action but not for setChecked, so loadCountries can set the box
    // during a reload without starting another reload.
    connect(m_secureDownloadingToggleButton, &QCheckBox::clicked, this,
            &TorrentViewController::secureDownloadingToggled);
}

void TorrentViewController::viewDidLoad() {
    PurposeCountryListController::viewDidLoad();
    loadPurpose();
    loadCountries();
    loadFavouriteCountries();
    switchAllFavourite(m_allCountryButton);
    setUpTable();
    // Registered here and not in viewWillAppear, which would add a further observer at each
    // appearance.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("RELOAD_DATA"),
                                                    [this](const Notification&) { reloadAll(); });
}

void TorrentViewController::viewWillAppear() {
    PurposeCountryListController::viewWillAppear();
    m_lblErrorLabel->clear();
    loadPurpose();
    loadCountries();
    loadFavouriteCountries();
    switchAllFavourite(m_allCountryButton);
    setUpTable();
    m_favouriteCountryButton->show();
    m_secureDownloadingToggleButton->setEnabled(true);
}

void TorrentViewController::reloadAll() {
    loadPurpose();
    loadCountries();
    loadFavouriteCountries();
    updateFavouriteTitle();
    m_tableView->reloadData();
}

void TorrentViewController::loadCountries() {
    const bool on = secureDownloadingOn();
    if (m_purpose) {
        const auto loaded = queryCountries(on);
        // An empty result keeps the countries of the last load that returned some.
        if (!loaded.isEmpty()) {
            m_totalCountries = loaded;
        }
        m_countries = m_totalCountries;
    }
    // Stands outside the purpose check, so the box follows the stored setting even when no purpose
    // was found.
    m_secureDownloadingToggleButton->setChecked(on);
}

void TorrentViewController::loadFavouriteCountries() {
    const auto stored = m_favouritesKey.value();
    // With nothing stored, both the ids and the countries are emptied, so no favourites of an
    // earlier load linger.
    if (!stored) {
        m_favouriteCountriesIDArray.clear();
        m_favouriteCountries.clear();
        return;
    }
    if (secureDownloadingOn()) {
        // Only the favourites among the countries listed now; the stored list stays as it is.
        m_favouriteCountriesIDArray.clear();
        // The ids come out in the order of the listed countries, not in stored order: with 5 and 9
        // stored and countries 9 and 7 listed, the result is just 9.
        for (const auto& country : std::as_const(m_totalCountries)) {
            if (stored->contains(country->country_id())) {
                m_favouriteCountriesIDArray.append(country->country_id());
            }
        }
    } else {
        m_favouriteCountriesIDArray = *stored;
    }
    m_favouriteCountries = m_catalogue.countriesWithIds(m_favouriteCountriesIDArray);
}

void TorrentViewController::secureDownloadingToggled(bool on) {
    // The setting must be stored before the reload, since both loads read it from there and not
    // from the argument.
    DefaultsKeys::isSecureDownloadingEnabled.set(on);
    reloadAll();
}

void TorrentViewController::favouriteToggled(int index, const QString& identifier, bool isFavorite) {
    Q_UNUSED(identifier);
    Q_UNUSED(isFavorite);
    const auto country = countryAt(index);
    if (!country) {
        return;
    }
    // The stored list, hidden favourites included.
    QList<qint16> ids = m_favouritesKey.valueOrEmpty();
    // Works on the stored ids because the member array may be narrowed: if 5 and 9 are stored but
    // only 9 is listed, writing the member back would lose 5.
    ListHelpers::toggleId(ids, country->country_id());
    m_favouritesKey.set(ids);
    reloadAll();
}

void TorrentViewController::connectTo(const std::shared_ptr<Countries>& country) {
    PurposePick pick;
    pick.country = country;
    pick.purpose = m_purpose;
    pick.purposeText = QStringLiteral("Secure Downloading");
    pick.missingSlug = SelectionKeys::MissingSlug::Keep;
    pick.secureDownloading = m_secureDownloadingToggleButton->isChecked();
    if (pick.secureDownloading) {
        const auto features = m_catalogue.advanceFeaturesOfCountry(country->country_id());
        // Without any feature the pick still goes out marked as secure, with advanceFeature left
        // at its default.
        if (!features.isEmpty()) {
            pick.advanceFeature = features.first();
        }
    }
    connectToPurposeCountry(pick, m_environment);
}
