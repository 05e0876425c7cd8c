/*
 * Shows the countries of one purpose, taken by its index from the catalogue's purposes, as a full
 * list or as favourites. loadView makes the table, so setUpTable must come after it, and
 * queryCountries returns nothing until loadPurpose has found the purpose. A filter button sets the
 * list kind and calls reloadAll. Drawing and picking read the same lists by the same row number,
 * so a list and the table's rows have to change together.
 */
#include "PurposeCountryListController.h"

#include "CountryCellView.h"
#include "CountryTableView.h"
#include "ServerScreenStyle.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/entities/Countries.h"
#include "store/entities/Purposes.h"
#include "ui/TRLabel.h"
#include "vpn/AppManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

PurposeCountryListController::PurposeCountryListController(DataBaseFetchRequestManegar& catalogue,
                                                           PickEnvironment environment, int purposeIndex,
                                                           const DefaultsKeys::IdListKey& favouritesKey,
                                                           QObject* parent)
    : BaseViewController(parent)
    , m_catalogue(catalogue)
    , m_environment(std::move(environment))
    , m_purposeIndex(purposeIndex)
    , m_favouritesKey(favouritesKey) {}

PurposeCountryListController::~PurposeCountryListController() = default;

QWidget* PurposeCountryListController::loadView() {
    auto* root = new QWidget();
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(24, 20, 24, 0);
    layout->setSpacing(12);

    m_allCountryButton = ServerScreenStyle::makeTextButton(QStringLiteral("All"), root);
    m_favouriteCountryButton = ServerScreenStyle::makeTextButton(QStringLiteral("Favourite"), root);
    auto* filters = new QHBoxLayout();
    filters->addWidget(m_allCountryButton);
    filters->addWidget(m_favouriteCountryButton);
    filters->addStretch();
    layout->addLayout(filters);
    // Whatever this adds to the layout lands between the filter buttons and the error label.
    addControls(layout);

    m_lblErrorLabel = new TRLabel(root);
    m_lblErrorLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(m_lblErrorLabel);

    m_tableView = new CountryTableView(root);
    m_tableView->setAccessibleName(QStringLiteral("Countries"));
    layout->addWidget(m_tableView, 1);

    connect(m_allCountryButton, &QPushButton::clicked, this,
            [this] { switchAllFavourite(m_allCountryButton); });
    connect(m_favouriteCountryButton, &QPushButton::clicked, this,
            [this] { switchAllFavourite(m_favouriteCountryButton); });
    connect(m_tableView, &PickListView::picked, this, &PurposeCountryListController::pickRow);
    return root;
}

void PurposeCountryListController::setUpTable() {
    m_tableView->setDataSource(this);
}

void PurposeCountryListController::loadPurpose() {
    m_purposes = m_catalogue.allPurposes();
    // Index 2 needs at least three purposes; with fewer, m_purpose keeps the value it had.
    if (m_purposes.size() > m_purposeIndex) {
        m_purpose = m_purposes.at(m_purposeIndex);
    }
}

QList<std::shared_ptr<Countries>> PurposeCountryListController::queryCountries(bool featureOnly) const {
    const qint64 protocolId = AppManager::selectedProtocolId();
    // An id outside -32768 to 32767, such as 40000, gives an empty list without asking the
    // catalogue. The check also means the cast to int below loses nothing.
    if (!m_purpose || protocolId < std::numeric_limits<qint16>::min() ||
        protocolId > std::numeric_limits<qint16>::max()) {
        return {};
    }
    return m_catalogue.countriesForProtocol(int(protocolId), m_purpose->purpose_id(), featureOnly);
}

void PurposeCountryListController::switchAllFavourite(QPushButton* sender) {
    if (!sender) {
        return;
    }
    const bool all = sender == m_allCountryButton;
    ServerScreenStyle::tintSelector(all ? m_allCountryButton : m_favouriteCountryButton,
                                    all ? m_favouriteCountryButton : m_allCountryButton);
    // Set before the reload, because countryAt and numberOfRows choose their list by it.
    m_currentSelectList = all ? PurposeType::All : PurposeType::Favourites;
    reloadAll();
}

void PurposeCountryListController::updateFavouriteTitle() {
    // The number is that of the favourite ids, not of the rows in m_favouriteCountries.
    ServerScreenStyle::setFavouriteTitle(m_favouriteCountryButton, m_favouriteCountriesIDArray.size());
}

std::shared_ptr<Countries> PurposeCountryListController::countryAt(int index) const {
    const auto& list = m_currentSelectList == PurposeType::Favourites ? m_favouriteCountries : m_countries;
    // A row outside the list gives null. With no favourites, row 0 fails the test 0 < 0, which is
    // how the placeholder row is told from a country.
    return index >= 0 && index < list.size() ? list.at(index) : nullptr;
}

void PurposeCountryListController::pickRow(int row) {
    // The placeholder row has no country, so picking it connects to nothing.
    if (const auto country = countryAt(row)) {
        connectTo(country);
    }
}

int PurposeCountryListController::numberOfRows() const {
    if (m_currentSelectList == PurposeType::Favourites) {
        // An empty favourites list still reports one row, for its message; an empty full list
        // reports none.
        return m_favouriteCountries.isEmpty() ? 1 : int(m_favouriteCountries.size());
    }
    return int(m_countries.size());
}

bool PurposeCountryListController::bindRow(CountryCellView& cell, int row) {
    const auto country = countryAt(row);
    if (!country) {
        return false; // the "no favourites" row
    }
    cell.delegate = this;
    // Rows of the favourites list count as favourites without a lookup; in the full list the
    // country's id decides.
    const bool favourite = m_currentSelectList == PurposeType::Favourites ||
                           m_favouriteCountriesIDArray.contains(country->country_id());
    // The cell gets a bare pointer; ownership stays with the shared pointers in the lists.
    cell.configure(country.get(), row, favourite, false);
    return true;
}
